// Wine starts a service with no start-up flags, which vok.exe takes for an ordinary start. Registered in
// its place, this program starts it with the flag that Windows would give.
#include <windows.h>

int main(int, char** arguments) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_FORCEOFFFEEDBACK;
  PROCESS_INFORMATION child;
  if (!CreateProcessA(arguments[1], nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child))
    return 1;
  WaitForSingleObject(child.hProcess, INFINITE);
}
