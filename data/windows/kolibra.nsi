; The Kolibra installer, built by tools/package-windows.sh (makensis -NOCD, with VERSION,
; VERSION4, VENDOR, FILES, ICON, LICENSE and OUTFILE defined). It installs the files of the zip for the
; current user (under their own programs folder) or, with administrator rights, for all users
; (under Program Files), adds the Start-menu entry "Kolibra" and the entry in Windows' list of
; installed programs. Silent: /S, with /CurrentUser or /AllUsers to choose; /D=folder, last.
; Where Kolibra is installed already, a new installer takes the installed copy's mode and folder;
; a folder given with /D= wins, and the installed copy then moves there. While Kolibra runs from
; the folder, installer and uninstaller ask for it to be closed; silent (/S), they change nothing
; and end with status 2.
Unicode true
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma
; A file that cannot be written stops the installation: skipped, it would leave an old file
; beside new ones under a report of success.
AllowSkipFiles off

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kolibra"

Name "Kolibra"
OutFile "${OUTFILE}"
BrandingText "Kolibra ${VERSION}"

VIProductVersion "${VERSION4}"
VIAddVersionKey /LANG=0 "ProductName" "Kolibra"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "Kolibra ${VERSION} Setup"
VIAddVersionKey /LANG=0 "CompanyName" "${VENDOR}"
VIAddVersionKey /LANG=0 "LegalCopyright" "Copyright (c) 2026 ${VENDOR}, MIT License"

; For all users when the account may, else for the current user; the uninstaller and a later
; installer take the mode of the installation that is there (from the key it wrote).
!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_INSTDIR "Kolibra"
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "UninstallString"
; Each choice of the mode, at start and on the mode page, ends in KolibraFolder.
!define MULTIUSER_INSTALLMODE_FUNCTION KolibraFolder
!include MultiUser.nsh
!include MUI2.nsh
!include LogicLib.nsh

; The folder given with /D= (NSIS puts it into $INSTDIR before .onInit, and the install modes
; overwrite it), and the folder of the copy installed in the chosen mode; each empty where none.
Var GivenFolder
Var InstalledFolder

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE CloseKolibraOrStay
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\Kolibra.exe"
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; German first: it is the program's language, and the one shown where Windows speaks neither.
!insertmacro MUI_LANGUAGE "German"
!insertmacro MUI_LANGUAGE "English"

LangString KolibraRunning ${LANG_GERMAN} "Kolibra läuft noch aus dem Ordner „$R0“.$\r$\n$\r$\nBitte schließen Sie Kolibra und klicken Sie dann auf „Wiederholen“."
LangString KolibraRunning ${LANG_ENGLISH} "Kolibra is still running from the folder $\"$R0$\".$\r$\n$\r$\nPlease close Kolibra, then click Retry."
LangString KolibraNotRemoved ${LANG_GERMAN} "Kolibra konnte nicht vollständig aus dem Ordner „$INSTDIR“ entfernt werden."
LangString KolibraNotRemoved ${LANG_ENGLISH} "Kolibra could not be removed completely from the folder $\"$INSTDIR$\"."

!include "${FILES}"

; Waits until no Kolibra.exe runs from the folder on the stack, asking the user to close it, and
; leaves on the stack "closed", or "running" where the user cancelled (at once when silent).
; Windows opens no running program's file for writing; opened for appending, the file stays as it is.
!macro KOLIBRA_CLOSE_FUNCTION PREFIX
Function ${PREFIX}CloseKolibra
  Exch $R0
  Push $R1
  retry:
    IfFileExists "$R0\Kolibra.exe" 0 closed
    ClearErrors
    FileOpen $R1 "$R0\Kolibra.exe" a
    IfErrors running
    FileClose $R1
  closed:
    StrCpy $R0 closed
    Goto done
  running:
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(KolibraRunning)" /SD IDCANCEL IDRETRY retry
    StrCpy $R0 running
  done:
  Pop $R1
  Exch $R0
FunctionEnd
!macroend
!insertmacro KOLIBRA_CLOSE_FUNCTION ""
!insertmacro KOLIBRA_CLOSE_FUNCTION "un."

; Leaves on the stack "closed" where Kolibra runs neither from the chosen folder nor from the
; installed copy's, else "running".
Function CloseKolibraEverywhere
  Push $INSTDIR
  Call CloseKolibra
  Pop $0
  ${If} $0 == closed
  ${AndIf} $InstalledFolder != ""
    Push $InstalledFolder
    Call CloseKolibra
    Pop $0
  ${EndIf}
  Push $0
FunctionEnd

; The directory page is left only once Kolibra is closed.
Function CloseKolibraOrStay
  Call CloseKolibraEverywhere
  Pop $0
  ${If} $0 != closed
    Abort
  ${EndIf}
FunctionEnd

; The folder for the mode just chosen: the one given with /D=, else the installed copy's, else
; the mode's default that MultiUser has set.
Function KolibraFolder
  ReadRegStr $InstalledFolder SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $GivenFolder != ""
    StrCpy $INSTDIR $GivenFolder
  ${ElseIf} $InstalledFolder != ""
    StrCpy $INSTDIR $InstalledFolder
  ${EndIf}
FunctionEnd

Function .onInit
  StrCpy $GivenFolder $INSTDIR
  ; NSIS takes /D= unquoted only, as cmd passes it; PowerShell and most programs that start
  ; others quote an argument with blanks: "/D=C:\Modellbau Jörg\Kolibra".
  ${If} $GivenFolder == ""
    ${GetParameters} $0
    ${StrStr} $1 $0 '"/D='
    ${If} $1 != ""
      StrCpy $1 $1 "" 4
      StrCpy $2 0
      ${Do}
        StrCpy $3 $1 1 $2
        ${IfThen} $3 == '"' ${|} ${ExitDo} ${|}
        ${IfThen} $3 == "" ${|} ${ExitDo} ${|}
        IntOp $2 $2 + 1
      ${Loop}
      StrCpy $GivenFolder $1 $2
    ${EndIf}
  ${EndIf}
  !insertmacro MULTIUSER_INIT
FunctionEnd

Function un.onInit
  !insertmacro MULTIUSER_UNINIT
FunctionEnd

Section "Kolibra"
  ; Again here: Kolibra may have been started since the directory page, and a silent
  ; installation has had no page.
  Call CloseKolibraEverywhere
  Pop $0
  ${If} $0 != closed
    SetErrorLevel 2
    Abort
  ${EndIf}
  !insertmacro KOLIBRA_INSTALL_FILES
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  ; The copy installed elsewhere in this mode goes, by its own uninstaller run in its folder
  ; (which then cannot delete itself); it also removes the shortcut and the entry, written anew
  ; below.
  ${If} $InstalledFolder != ""
  ${AndIf} $InstalledFolder != $INSTDIR
  ${AndIf} ${FileExists} "$InstalledFolder\Uninstall.exe"
    ExecWait '"$InstalledFolder\Uninstall.exe" /S /$MultiUser.InstallMode _?=$InstalledFolder' $0
    ${If} $0 != 0
      SetErrorLevel 2
      Abort
    ${EndIf}
    Delete "$InstalledFolder\Uninstall.exe"
    RMDir "$InstalledFolder"
  ${EndIf}
  ; The working folder of the shortcut is the current output path, the installation folder.
  CreateShortcut "$SMPROGRAMS\Kolibra.lnk" "$INSTDIR\Kolibra.exe" "" "$INSTDIR\Kolibra.exe" 0
  ; SHCTX is HKLM for all users, HKCU for the current user (MultiUser sets the shell context).
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "Kolibra"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${VENDOR}"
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
; A refused uninstall ends with status 2; the hand-over copy in the temporary folder goes at the
; next start all the same.
Function un.Refuse
  SetErrorLevel 2
  ${If} $EXEDIR != $INSTDIR
    Delete /REBOOTOK "$EXEPATH"
    RMDir /REBOOTOK "$EXEDIR"
  ${EndIf}
FunctionEnd

Section "Uninstall"
  Push $INSTDIR
  Call un.CloseKolibra
  Pop $0
  ${If} $0 != closed
    Call un.Refuse
    Abort
  ${EndIf}
  !insertmacro KOLIBRA_REMOVE_FILES
  ; What could not be removed keeps the uninstaller, the shortcut and the entry, for another try.
  ${If} ${FileExists} "$INSTDIR\Kolibra.exe"
    MessageBox MB_OK|MB_ICONSTOP "$(KolibraNotRemoved)" /SD IDOK
    Call un.Refuse
    Abort
  ${EndIf}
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
