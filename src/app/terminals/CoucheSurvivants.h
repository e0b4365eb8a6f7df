#pragma once

class QQuickItem;
class QQuickWindow;
class StoreSurvivants;

// Puts the survivors' layer over a window's content (the main window's root, until the
// canvas takes it among its layers). The layer belongs to the window's item tree.
namespace CoucheSurvivants {

QQuickItem *installer(QQuickWindow *fenetre, StoreSurvivants &store);

} // namespace CoucheSurvivants
