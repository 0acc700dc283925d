/*
 * Turns the Windows high-contrast scheme into a complete Qt palette. A yes-or-no check comes
 * first, asking the system and, failing that, the registry; a no ends the call with nullopt before
 * any colour is read. Otherwise the scheme's system colours are spread over the roles of each
 * colour group, the disabled group set apart by the grey text colour.
 */
#include <windows.h>

#include <QColor>
#include <QtGlobal>
#include <string>

#include "desktop/high_contrast.h"

namespace kolibra::desktop {
namespace {

bool HighContrastOn() {
  HIGHCONTRASTW setting{};
  // Windows tells from cbSize which structure it was handed; the query fails if it is not set.
  setting.cbSize = sizeof setting;
  if (SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof setting, &setting, 0) && (setting.dwFlags & HCF_AVAILABLE))
    return (setting.dwFlags & HCF_HIGHCONTRASTON) != 0;
  // The flags as the control panel stores them, a decimal number in a string.
  wchar_t flags[16] = {};
  // Offers 30 of the 32 bytes, so the last zeroed wchar_t still ends the string whatever is
  // written.
  DWORD size = sizeof flags - sizeof *flags;
  if (RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\Accessibility\\HighContrast", L"Flags", RRF_RT_REG_SZ, nullptr,
                   flags, &size) != ERROR_SUCCESS)
    return false;
  // The on flag is the lowest bit: "127" means on, "126" off. stoul throws where no number leads
  // the text or it is too large, and both count as off.
  try {
    return (std::stoul(std::wstring(flags)) & HCF_HIGHCONTRASTON) != 0;
  } catch (...) {
    return false;
  }
}

QColor SystemColour(int index) {
  // A COLORREF keeps red in its lowest byte, the reverse of Qt's QRgb, so the channels are taken
  // out one by one.
  const COLORREF colour = GetSysColor(index);
  return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

}  // namespace

std::optional<QPalette> HighContrastPalette() {
  if (!HighContrastOn()) return std::nullopt;
  const QColor window = SystemColour(COLOR_WINDOW);
  const QColor text = SystemColour(COLOR_WINDOWTEXT);
  const QColor face = SystemColour(COLOR_BTNFACE);
  const QColor button_text = SystemColour(COLOR_BTNTEXT);
  const QColor grey_text = SystemColour(COLOR_GRAYTEXT);
  QPalette palette;
  for (int group = 0; group < QPalette::NColorGroups; ++group) {
    const auto g = static_cast<QPalette::ColorGroup>(group);
    const bool disabled = g == QPalette::Disabled;
    // Text and the frames drawn in the darker and lighter shades: a scheme's colours are chosen
    // to stand out from its backgrounds, any shade of them between may not.
    const QColor foreground = disabled ? grey_text : text;
    palette.setColor(g, QPalette::Window, face);
    palette.setColor(g, QPalette::WindowText, foreground);
    palette.setColor(g, QPalette::Base, window);
    palette.setColor(g, QPalette::AlternateBase, window);
    palette.setColor(g, QPalette::Text, foreground);
    palette.setColor(g, QPalette::PlaceholderText, grey_text);
    palette.setColor(g, QPalette::Button, face);
    palette.setColor(g, QPalette::ButtonText, disabled ? grey_text : button_text);
    palette.setColor(g, QPalette::BrightText, SystemColour(COLOR_HIGHLIGHTTEXT));
    // A selection in a disabled widget goes grey, while its text keeps the highlight's text
    // colour.
    palette.setColor(g, QPalette::Highlight, disabled ? grey_text : SystemColour(COLOR_HIGHLIGHT));
    palette.setColor(g, QPalette::HighlightedText, SystemColour(COLOR_HIGHLIGHTTEXT));
    palette.setColor(g, QPalette::Link, SystemColour(COLOR_HOTLIGHT));
    palette.setColor(g, QPalette::LinkVisited, SystemColour(COLOR_HOTLIGHT));
    palette.setColor(g, QPalette::ToolTipBase, SystemColour(COLOR_INFOBK));
    palette.setColor(g, QPalette::ToolTipText, SystemColour(COLOR_INFOTEXT));
    for (const auto role : {QPalette::Light, QPalette::Midlight, QPalette::Mid, QPalette::Dark, QPalette::Shadow})
      palette.setColor(g, role, foreground);
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    // The Accent role exists only from Qt 6.6 on; older headers would not compile this.
    palette.setColor(g, QPalette::Accent, SystemColour(COLOR_HIGHLIGHT));
#endif
  }
  return palette;
}

}  // namespace kolibra::desktop
