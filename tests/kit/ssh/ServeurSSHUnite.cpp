// The test harness compiles only its main and TestSupport from tests/support; the SSH
// server fixture is compiled here until it lists that file too.
#include "support/ServeurSSH.cpp"
