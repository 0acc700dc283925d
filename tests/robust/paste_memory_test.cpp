// Long pastes into an entry field keep the heap bounded, while typing stays undoable.
#include <malloc.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/tform1.h"
#include "support/widget_test.h"
#include "ui_tform1.h"

using kolibra::test::AnswerNextBox;
using kolibra::test::Dismiss;
using kolibra::test::ModalBox;

namespace {

// Bytes the allocator has handed out and not yet been given back, mapped blocks included.
qint64 HeapInUse() {
#ifdef Q_OS_WIN
  // The C runtime's heap, which Qt allocates from as well, block by block.
  _HEAPINFO entry{};
  qint64 used = 0;
  while (_heapwalk(&entry) == _HEAPOK) {
    if (entry._useflag == _USEDENTRY) used += static_cast<qint64>(entry._size);
  }
  return used;
#else
  const struct mallinfo2 info = mallinfo2();
  return static_cast<qint64>(info.uordblks + info.hblkhd);
#endif
}

}  // namespace

class PasteMemoryTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    kolibra::test::UseLocale("de_DE.UTF-8");
    form_ = kolibra::test::ShowActiveForm();
  }
  void cleanup() { form_.reset(); }

  // 60 pastes of 32 000 characters into Edit1, each followed by a click on its button (which
  // rejects the text): the undo history must not keep every replaced text.
  void longPastesKeepTheHeapBounded() {
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the sanitizer's allocator is not the one mallinfo2() reports on");
#endif
    const auto& ui = form_->controls();
    QApplication::clipboard()->setText(QString(32000, QLatin1Char('7')));
    auto paste_and_click = [&] {
      ui.Edit1->setFocus();
      ui.Edit1->selectAll();
      QTest::keyClick(ui.Edit1, Qt::Key_V, Qt::ControlModifier);
      ModalBox box;
      AnswerNextBox(box, Dismiss::kEnter);
      QTest::mouseClick(ui.Button1, Qt::LeftButton);
      QVERIFY(box.seen);
    };
    // Once before measuring: the first long text's layout and the first box are not growth.
    paste_and_click();
    QCoreApplication::processEvents();
    const qint64 before = HeapInUse();
    for (int i = 0; i < 60; ++i) paste_and_click();
    QCoreApplication::processEvents();
    const double growth = double(HeapInUse() - before) / (1024 * 1024);
    qInfo("heap growth over 60 pastes of 32000 characters: %.2f MiB", growth);
    QCOMPARE(ui.Edit1->text().size(), 32000);
    QVERIFY2(growth < 16, qPrintable(QStringLiteral("%1 MiB").arg(growth)));
  }

  // Each paste weighs what it removes plus what it inserts against the 4 096-character budget,
  // also where a text replaces the same text: every character is removed and inserted again.
  void pastesWeighWhatTheyReplace_data() {
    QTest::addColumn<bool>("over_selection");
    QTest::addColumn<bool>("undoable");
    QTest::newRow("1500 appended to 1500: 3000") << false << true;
    QTest::newRow("1500 pasted over the same 1500: 4500") << true << false;
  }
  void pastesWeighWhatTheyReplace() {
    QFETCH(bool, over_selection);
    QFETCH(bool, undoable);
    const auto& ui = form_->controls();
    ui.Edit1->clear();
    ui.Edit1->setFocus();
    QApplication::clipboard()->setText(QString(1500, QLatin1Char('7')));
    QTest::keyClick(ui.Edit1, Qt::Key_V, Qt::ControlModifier);
    if (over_selection) ui.Edit1->selectAll();
    QTest::keyClick(ui.Edit1, Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::processEvents();  // a restart of the history runs once the paste is done
    QCOMPARE(ui.Edit1->text().size(), over_selection ? 1500 : 3000);
    QCOMPARE(ui.Edit1->isUndoAvailable(), undoable);
  }

  void typingStaysUndoable() {
    const auto& ui = form_->controls();
    ui.Edit1->setFocus();
    ui.Edit1->selectAll();
    QTest::keyClicks(ui.Edit1, QStringLiteral("11,7"));
    QTest::mouseClick(ui.Button1, Qt::LeftButton);
    QCOMPARE(ui.Edit2->text(), QStringLiteral("117000"));
    ui.Edit1->setFocus();
    QTest::keyClick(ui.Edit1, Qt::Key_End);
    QTest::keyClick(ui.Edit1, Qt::Key_Backspace);
    QTest::keyClicks(ui.Edit1, QStringLiteral("5"));
    QCOMPARE(ui.Edit1->text(), QStringLiteral("11,5"));
    QCoreApplication::processEvents();
    // Back step by step through the typed number (the field's own steps) to the start value.
    QStringList undone;
    for (int i = 0; i < 6; ++i) {
      QTest::keyClick(ui.Edit1, Qt::Key_Z, Qt::ControlModifier);
      undone << ui.Edit1->text();
    }
    QVERIFY2(undone.contains(QStringLiteral("11,7")), qPrintable(undone.join(QLatin1Char('|'))));
    QCOMPARE(undone.last(), QStringLiteral("10"));
  }

 private:
  std::unique_ptr<TForm1> form_;
};

KOLIBRA_WIDGET_TEST_MAIN(PasteMemoryTest)
#include "paste_memory_test.moc"
