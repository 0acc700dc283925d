/* What a Windows user's tools would tell about files and windows, for the package tests, which
 * build it with MinGW and run it under wine:
 *   win_probe short PATH    the path's short (8.3) form, as Windows gives it
 *   win_probe texts TITLE   the texts of the visible controls of the top-level window whose title
 *                           begins with TITLE, one a line, in the order Windows lists them
 *                           (status 1: no such window)
 *   win_probe picture TITLE X Y WIDTH HEIGHT of what shows of that window's first visible
 *                           picture (a static control showing a bitmap), from the top left
 *                           corner of the window with its frame (status 1: none)
 * Output is UTF-8. */
#include <stdio.h>
#include <windows.h>

static void put(const wchar_t* text) {
  char utf8[4096];
  int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, NULL, NULL);
  if (n > 0) fwrite(utf8, 1, (size_t)n - 1, stdout);
  fputc('\n', stdout);
}

static BOOL CALLBACK put_text(HWND control, LPARAM unused) {
  (void)unused;
  wchar_t text[2048];
  if (!IsWindowVisible(control)) return TRUE;
  GetWindowTextW(control, text, sizeof text / sizeof *text);
  if (text[0]) put(text);
  return TRUE;
}

static const wchar_t* wanted_title;
static HWND found;

static BOOL CALLBACK find_window(HWND window, LPARAM unused) {
  (void)unused;
  wchar_t title[512];
  GetWindowTextW(window, title, sizeof title / sizeof *title);
  if (IsWindowVisible(window) && !wcsncmp(title, wanted_title, wcslen(wanted_title))) {
    found = window;
    return FALSE;
  }
  return TRUE;
}

static HWND picture;

static BOOL CALLBACK find_picture(HWND control, LPARAM unused) {
  (void)unused;
  wchar_t name[64];
  GetClassNameW(control, name, sizeof name / sizeof *name);
  if (IsWindowVisible(control) && !wcscmp(name, L"Static") &&
      (GetWindowLongW(control, GWL_STYLE) & SS_TYPEMASK) == SS_BITMAP) {
    picture = control;
    return FALSE;
  }
  return TRUE;
}

int wmain(int argc, wchar_t** argv) {
  if (argc == 3 && !wcscmp(argv[1], L"short")) {
    wchar_t path[MAX_PATH];
    if (!GetShortPathNameW(argv[2], path, MAX_PATH)) return 1;
    put(path);
    return 0;
  }
  if (argc == 3 && !wcscmp(argv[1], L"texts")) {
    wanted_title = argv[2];
    EnumWindows(find_window, 0);
    if (!found) return 1;
    EnumChildWindows(found, put_text, 0);
    return 0;
  }
  if (argc == 3 && !wcscmp(argv[1], L"picture")) {
    wanted_title = argv[2];
    EnumWindows(find_window, 0);
    if (!found) return 1;
    EnumChildWindows(found, find_picture, 0);
    RECT window, control, parent;
    if (!picture || !GetWindowRect(found, &window) || !GetWindowRect(picture, &control)) return 1;
    // What shows of it: a picture control takes its bitmap's size, and its page cuts it off.
    GetClientRect(GetParent(picture), &parent);
    MapWindowPoints(GetParent(picture), NULL, (POINT*)&parent, 2);
    IntersectRect(&control, &control, &parent);
    printf("%ld %ld %ld %ld\n", control.left - window.left, control.top - window.top, control.right - control.left,
           control.bottom - control.top);
    return 0;
  }
  fputs("usage: win_probe short PATH | texts TITLE | picture TITLE\n", stderr);
  return 2;
}
