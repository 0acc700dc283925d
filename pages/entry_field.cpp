#include "pages/entry_field.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "entry/text_to_number.h"

namespace kolibra::pages {

std::optional<double> ReadEntry(QLineEdit& field, const entry::RegionalSettings& settings) {
  const QByteArray text = field.text().toUtf8();
  const auto value = entry::TextToNumber(std::string_view(text.constData(), static_cast<std::size_t>(text.size())),
                                  settings.thousands_separator);
  if (!value) RejectEntry(field);
  return value;
}

void RejectEntry(QLineEdit& field) {
  QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(), QString::fromUtf8(kRejectionMessage),
                  QMessageBox::NoButton, field.window());
  box.setObjectName(QStringLiteral("RejectionMessage"));
  box.setTextFormat(Qt::PlainText);
  QPushButton* ok = box.addButton(QStringLiteral("&OK"), QMessageBox::AcceptRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  box.exec();
  // The main window gets the keyboard back from the closed box before the field takes the focus.
  field.window()->activateWindow();
  field.setFocus(Qt::OtherFocusReason);
  field.selectAll();
}

}  // namespace kolibra::pages
