#include <windows.h>

#include <QString>
#include <cwchar>
#include <optional>
#include <string>

#include "desktop/system_settings.h"

namespace kolibra::desktop {
namespace {

// One of the user's settings texts; nullopt when Windows cannot give it.
std::optional<std::u32string> UserLocaleText(LCTYPE type) {
  const int size = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, nullptr, 0);
  if (size <= 0) return std::nullopt;
  std::wstring text(static_cast<std::size_t>(size), L'\0');
  const int written = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, text.data(), size);
  if (written <= 0) return std::nullopt;
  text.resize(static_cast<std::size_t>(written - 1));  // without the terminating null
  return QString::fromWCharArray(text.data(), static_cast<qsizetype>(text.size())).toStdU32String();
}

}  // namespace

entry::RegionalSettings ReadSystemSettings() {
  // Not QLocale::system(): where Windows cannot give a setting, Qt puts its own locale data in
  // its place, where the reduction wants the fallback.
  const std::optional<std::u32string> decimal = UserLocaleText(LOCALE_SDECIMAL);
  const std::optional<std::u32string> thousands = UserLocaleText(LOCALE_STHOUSAND);
  auto view = [](const std::optional<std::u32string>& text) -> std::optional<std::u32string_view> {
    if (!text) return std::nullopt;
    return std::u32string_view(*text);
  };
  return entry::ReduceSettings(view(decimal), view(thousands));
}

bool AnnouncesSettingsChange(const QByteArray& event_type, const void* message) {
  if (event_type != "windows_generic_MSG" || !message) return false;
  const MSG* msg = static_cast<const MSG*>(message);
  // The control panel names the changed section "intl"; other senders pass no text.
  return msg->message == WM_SETTINGCHANGE && msg->lParam &&
         std::wcscmp(reinterpret_cast<const wchar_t*>(msg->lParam), L"intl") == 0;
}

}  // namespace kolibra::desktop
