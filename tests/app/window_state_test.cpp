// A program that asks Qt for the window maximised or fullscreen, on an X server without a window
// manager (tools/with-xvfb.sh): the window stays in its normal state at 987 x 691, in Qt and in
// what the X server holds for a window manager to read (_NET_WM_STATE), whether the request comes
// in place of the first show or after it.
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QTest>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "app/tform1.h"
#include "support/widget_test.h"

namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(connection,
                            xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
                            nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

// The names of the states the window's _NET_WM_STATE holds, blank-separated.
QString HeldStates(const QWindow& window) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11->connection();
  xcb_get_property_reply_t* reply =
      xcb_get_property_reply(connection,
                             xcb_get_property(connection, 0, static_cast<xcb_window_t>(window.winId()),
                                              Atom(connection, "_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 64),
                             nullptr);
  QString names;
  if (!reply) return names;
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
  for (int i = 0; reply->format == 32 && i < xcb_get_property_value_length(reply) / 4; ++i) {
    xcb_get_atom_name_reply_t* name =
        xcb_get_atom_name_reply(connection, xcb_get_atom_name(connection, atoms[i]), nullptr);
    if (name) {
      names +=
          QLatin1Char(' ') + QString::fromLatin1(xcb_get_atom_name_name(name), xcb_get_atom_name_name_length(name));
      std::free(name);
    }
  }
  std::free(reply);
  return names;
}

}  // namespace

class WindowStateTest : public QObject {
  Q_OBJECT

 private slots:
  void staysNormal_data() {
    QTest::addColumn<std::function<void(TForm1&)>>("request");
    QTest::newRow("showMaximized() for show()")
        << std::function<void(TForm1&)>([](TForm1& form) { form.showMaximized(); });
    QTest::newRow("showFullScreen() for show()")
        << std::function<void(TForm1&)>([](TForm1& form) { form.showFullScreen(); });
    QTest::newRow("showMaximized() after show()") << std::function<void(TForm1&)>([](TForm1& form) {
      form.show();
      QVERIFY(QTest::qWaitForWindowExposed(&form));
      form.showMaximized();
    });
    QTest::newRow("showFullScreen() after show()") << std::function<void(TForm1&)>([](TForm1& form) {
      form.show();
      QVERIFY(QTest::qWaitForWindowExposed(&form));
      form.showFullScreen();
    });
  }

  void staysNormal() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) QSKIP("needs X11: runs as window_state_test");
    QFETCH(std::function<void(TForm1&)>, request);
    TForm1 form;
    request(form);
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::qWait(200);  // the requests' way to the X server and back
    QCOMPARE(form.windowHandle()->windowStates(), Qt::WindowStates(Qt::WindowNoState));
    QCOMPARE(form.size(), QSize(987, 691));
    const QString held = HeldStates(*form.windowHandle());
    QVERIFY2(!held.contains(QLatin1String("MAXIMIZED")) && !held.contains(QLatin1String("FULLSCREEN")),
             qPrintable(QStringLiteral("_NET_WM_STATE:") + held));
  }
};

KOLIBRA_WIDGET_TEST_MAIN(WindowStateTest)
#include "window_state_test.moc"
