#pragma once

class AppState;

// Hands the canvas the drawings it treats as obstacles and the width the tool bar takes,
// reports a `dessins.json` that could not be read, and writes a waiting save at quit.
namespace BrancherDessin {
void brancher(AppState &app);
// The QML types of the drawing layer.
void enregistrerTypes();
} // namespace BrancherDessin
