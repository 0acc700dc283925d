// The window's system menu on Windows, on the real windows platform: Move and Close only, as the
// frame offers on X11.
#include <windows.h>

#include <QGuiApplication>
#include <QTest>
#include <QWindow>
#include <algorithm>

#include "app/tform1.h"
#include "support/widget_test.h"

class WindowFrameTest : public QObject {
  Q_OBJECT

 private slots:
  void theSystemMenuHoldsMoveAndCloseOnly() {
    if (QGuiApplication::platformName() != QLatin1String("windows"))
      QSKIP("needs native windows: runs as window_frame_test_windows");
    const auto form = kolibra::test::ShowActiveForm();
    HMENU menu = GetSystemMenu(reinterpret_cast<HWND>(form->windowHandle()->winId()), FALSE);
    QVERIFY(menu);
    QList<UINT> commands;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
      MENUITEMINFOW item{};
      item.cbSize = sizeof item;
      item.fMask = MIIM_FTYPE | MIIM_ID;
      QVERIFY(GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &item));
      // Wine adds "About Wine" (SC_SCREENSAVE + 1) to every system menu; Windows has no such entry.
      if (!(item.fType & MFT_SEPARATOR) && item.wID != SC_SCREENSAVE + 1) commands << item.wID;
    }
    std::sort(commands.begin(), commands.end());
    QString listed;
    for (const UINT command : commands) listed += QStringLiteral(" 0x%1").arg(command, 0, 16);
    QVERIFY2(commands == (QList<UINT>{SC_MOVE, SC_CLOSE}), qPrintable(QStringLiteral("commands:") + listed));
  }
};

KOLIBRA_WIDGET_TEST_MAIN(WindowFrameTest)
#include "window_frame_test.moc"
