// no-handles PROGRAM [ARGUMENT]...: starts PROGRAM as Explorer starts a
// program on a double-click or from a shortcut: without standard handles
// (none given, none inherited, no console), waits for it and ends with its
// exit status. make test-windows builds it with the mingw compiler and runs
// it under Wine.
#include <windows.h>

int wmain(void) {
  // The command line after this program's own name, as it was given.
  const wchar_t* line = GetCommandLineW();
  int quoted = 0;
  for (; *line && (quoted || (*line != L' ' && *line != L'\t')); ++line) {
    if (*line == L'"') quoted = !quoted;
  }
  while (*line == L' ' || *line == L'\t') ++line;
  if (!*line) return 125;
  wchar_t* command = (wchar_t*)HeapAlloc(GetProcessHeap(), 0, (lstrlenW(line) + 1) * sizeof(wchar_t));
  if (!command) return 125;
  lstrcpyW(command, line);

  STARTUPINFOW start = {0};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;  // and all three of them none
  start.hStdInput = start.hStdOutput = start.hStdError = NULL;
  PROCESS_INFORMATION process;
  if (!CreateProcessW(NULL, command, NULL, NULL, FALSE, DETACHED_PROCESS, NULL, NULL, &start, &process)) return 126;
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 127;
  GetExitCodeProcess(process.hProcess, &status);
  return (int)status;
}
