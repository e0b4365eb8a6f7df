// Keeps wexmoor-core a real library even while its folders are still empty.
namespace wx {
const char *versionCoeur() { return "0.1.0"; }
}
