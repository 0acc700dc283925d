// Click latency on the real main window: a synthetic mouse click on each page's button, timed
// until its result field has been written (the field's textChanged signal). Prints rows of the
// bench table on stdout.
//
//   click_bench [--clicks N]
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/tform1.h"
#include "bench/table.h"
#include "ui_tform1.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Page {
  const char* name;
  QTabWidget* outer_tabs;
  int outer_index;
  QTabWidget* inner_tabs;
  int inner_index;
  QPushButton* button;
  QLineEdit* result;
};

// Microseconds from each click to the write of the result field.
std::vector<double> Measure(const Page& page, int clicks) {
  page.outer_tabs->setCurrentIndex(page.outer_index);
  page.inner_tabs->setCurrentIndex(page.inner_index);
  QApplication::processEvents();
  if (!page.button->isVisible()) {
    std::fprintf(stderr, "click_bench: %s is not visible\n", page.name);
    std::exit(1);
  }

  bool armed = false;
  Clock::time_point written;
  const auto connection = QObject::connect(page.result, &QLineEdit::textChanged, [&] {
    if (armed) written = Clock::now();
    armed = false;
  });
  std::vector<double> latencies;
  const int warmups = clicks / 10;
  for (int i = 0; i < warmups + clicks; ++i) {
    page.result->clear();
    QApplication::processEvents();  // paints and other pending work stay outside the timed span
    armed = true;
    const Clock::time_point start = Clock::now();
    QTest::mouseClick(page.button, Qt::LeftButton);
    if (armed) {
      std::fprintf(stderr, "click_bench: a click on %s wrote nothing\n", page.name);
      std::exit(1);
    }
    if (i >= warmups) latencies.push_back(std::chrono::duration<double, std::micro>(written - start).count());
  }
  QObject::disconnect(connection);
  std::fprintf(stderr, "click_bench: %s writes \"%s\"\n", page.name, qPrintable(page.result->text()));
  return latencies;
}

}  // namespace

int main(int argc, char* argv[]) {
  int clicks = 1000;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--clicks") clicks = std::max(1, std::atoi(argv[i + 1]));
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

  // As the program itself starts.
  QApplication application(argc, argv);
  kolibra::app::InitApplication(application, QStringLiteral("Kolibra"));
  TForm1 form;
  form.show();
  if (!QTest::qWaitForWindowExposed(&form)) {
    std::fprintf(stderr, "click_bench: the window was not exposed\n");
    return 1;
  }

  const Ui::TForm1& ui = form.controls();
  const Page pages[] = {
      {"Minimal-ReZahl (Button1 → Edit2)", ui.PageControl2, 0, ui.PageControl1, 0, ui.Button1, ui.Edit2},
      {"Flächenbelastung (Button2 → Edit5)", ui.PageControl2, 0, ui.PageControl1, 1, ui.Button2, ui.Edit5},
      {"Re-Zahl (Button3 → Edit8)", ui.PageControl2, 1, ui.PageControl3, 0, ui.Button3, ui.Edit8},
  };
  for (const Page& page : pages) {
    const std::vector<double> latencies = Measure(page, clicks);
    const double p99 = kolibra::bench::Quantile(latencies, 0.99);
    kolibra::bench::Row(std::string("Click ") + page.name + ", µs, median / p99 of " + std::to_string(clicks),
                        kolibra::bench::Fixed(kolibra::bench::Median(latencies), 1) + " / " +
                            kolibra::bench::Fixed(p99, 1),
                        "—", "—", "p99 < 1000 µs", p99 < 1000.0);
  }
  return 0;
}
