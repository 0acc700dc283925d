; The Kolibra installer, built by tools/package-windows.sh (makensis -NOCD, with VERSION,
; VERSION4, FILES, ICON, LICENSE and OUTFILE defined). It installs the files of the zip for the
; current user (under their own programs folder) or, with administrator rights, for all users
; (under Program Files), adds the Start-menu entry "Kolibra" and the entry in Windows' list of
; installed programs. Silent: /S, with /CurrentUser or /AllUsers to choose; /D=folder, last.
Unicode true
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kolibra"

Name "Kolibra"
OutFile "${OUTFILE}"
BrandingText "Kolibra ${VERSION}"

VIProductVersion "${VERSION4}"
VIAddVersionKey /LANG=0 "ProductName" "Kolibra"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "Kolibra ${VERSION} Setup"
VIAddVersionKey /LANG=0 "CompanyName" "Kolibra developers"
VIAddVersionKey /LANG=0 "LegalCopyright" "Copyright (c) 2026 Kolibra developers, MIT License"

; For all users when the account may, else for the current user; the uninstaller and a later
; installer take the mode of the installation that is there (from the key it wrote).
!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_INSTDIR "Kolibra"
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "UninstallString"
!include MultiUser.nsh
!include MUI2.nsh

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\Kolibra.exe"
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; German first: it is the program's language, and the one shown where Windows speaks neither.
!insertmacro MUI_LANGUAGE "German"
!insertmacro MUI_LANGUAGE "English"

!include "${FILES}"

Function .onInit
  !insertmacro MULTIUSER_INIT
FunctionEnd

Function un.onInit
  !insertmacro MULTIUSER_UNINIT
FunctionEnd

Section "Kolibra"
  !insertmacro KOLIBRA_INSTALL_FILES
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  ; The working folder of the shortcut is the current output path, the installation folder.
  CreateShortcut "$SMPROGRAMS\Kolibra.lnk" "$INSTDIR\Kolibra.exe" "" "$INSTDIR\Kolibra.exe" 0
  ; SHCTX is HKLM for all users, HKCU for the current user (MultiUser sets the shell context).
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "Kolibra"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "Kolibra developers"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Kolibra.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /$MultiUser.InstallMode /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" ${KOLIBRA_SIZE_KB}
SectionEnd

; Removes what the installer put there, file by file: a folder keeps whatever else a user put
; into it, and so does the installation folder.
Section "Uninstall"
  !insertmacro KOLIBRA_REMOVE_FILES
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  ; The user's own programs folder, which the installer may have created: only if empty.
  ${If} $MultiUser.InstallMode == CurrentUser
    RMDir "$LOCALAPPDATA\Programs"
  ${EndIf}
  Delete "$SMPROGRAMS\Kolibra.lnk"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  ; The uninstaller runs as a copy of itself in the temporary folder, which a running program
  ; cannot delete: Windows removes it at the next start. NSIS asks for that too, but for the
  ; folder before the file in it, so that the empty folder would stay.
  Delete /REBOOTOK "$EXEPATH"
  RMDir /REBOOTOK "$EXEDIR"
SectionEnd
