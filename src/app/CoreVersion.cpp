// The cockpit's version, shown by the application object.
namespace wx {
const char *versionCoeur() { return "0.1.0"; }
}
