; The Kolibra installer, built by tools/package-windows.sh (makensis -NOCD, with VERSION,
; VERSION4, VENDOR, DESCRIPTION, HOMEPAGE, FILES, ICON, LICENSE, FINISH_BITMAP, FINISH_BITMAP_2X,
; OUTFILE and one of UNINSTALLER_OUT and UNINSTALLER defined; VENDOR, DESCRIPTION and HOMEPAGE are
; the build's). It installs the files of the zip for the
; current user (under their own programs folder) or, with administrator rights, for all users
; (under Program Files), adds the Start-menu entry "Kolibra" and the entry in Windows' list of
; installed programs. Silent: /S, with /CurrentUser or /AllUsers to choose; /D=folder, last.
; Where Kolibra is installed already, a new installer takes the installed copy's mode and folder;
; a folder given with /D= wins, and the installed copy then moves there; a copy installed in the
; other mode goes too (where the account may not remove it, nothing is changed), so that there is
; one copy whatever the mode. While Kolibra runs from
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
; NSIS writes the sizes on the folder page with a decimal point in every language: the page shows
; Windows' own (KolibraSpaceTexts) instead.
SpaceTexts none

VIProductVersion "${VERSION4}"
VIAddVersionKey /LANG=0 "ProductName" "Kolibra"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "CompanyName" "${VENDOR}"
VIAddVersionKey /LANG=0 "LegalCopyright" "Copyright (c) 2026 ${VENDOR}, MIT License"
; The description is what an elevation prompt names the program by. The uninstaller is written
; from the installer's own image, version resource included, so it is made by a first run of
; makensis with its own description (UNINSTALLER_OUT), which the installer's run then puts in
; place of its own uninstaller (UNINSTALLER): both runs compile the same uninstaller.
!ifdef UNINSTALLER_OUT
  VIAddVersionKey /LANG=0 "FileDescription" "Kolibra ${VERSION} Uninstall"
  !uninstfinalize 'cp "%1" "${UNINSTALLER_OUT}"'
!else
  VIAddVersionKey /LANG=0 "FileDescription" "Kolibra ${VERSION} Setup"
  !uninstfinalize 'cp "${UNINSTALLER}" "%1"'
!endif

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
!include FileFunc.nsh

; The folder given with /D= (NSIS puts it into $INSTDIR before .onInit, and the install modes
; overwrite it), the folder of the copy installed in the chosen mode and that of the copy in the
; other mode (OtherMode: AllUsers or CurrentUser); each empty where none.
Var GivenFolder
Var InstalledFolder
Var OtherMode
Var OtherFolder

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
; The finish page's picture at its size at 100 %, and at 200 % and more one twice as large: each
; shown pixel for pixel, never stretched (see KolibraGuiInit).
!define MUI_WELCOMEFINISHPAGE_BITMAP "${FINISH_BITMAP}"
!define MUI_WELCOMEFINISHPAGE_BITMAP_STRETCH NoStretchNoCropNoAlign
!define MUI_CUSTOMFUNCTION_GUIINIT KolibraGuiInit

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
LangString KolibraOldNotRemoved ${LANG_GERMAN} "Kolibra ist jetzt im Ordner „$INSTDIR“ installiert, aber die bisherige Installation im Ordner „$R0“ konnte nicht entfernt werden."
LangString KolibraOldNotRemoved ${LANG_ENGLISH} "Kolibra is now installed in the folder $\"$INSTDIR$\", but the previous installation in the folder $\"$R0$\" could not be removed."
LangString KolibraIncomplete ${LANG_GERMAN} "Die Installation im Ordner „$INSTDIR“ ist unvollständig. Bitte führen Sie das Setup erneut aus."
LangString KolibraIncomplete ${LANG_ENGLISH} "The installation in the folder $\"$INSTDIR$\" is incomplete. Please run Setup again."
LangString KolibraForAllUsers ${LANG_GERMAN} "Kolibra ist auf diesem Computer für alle Benutzer installiert (im Ordner „$OtherFolder“).$\r$\n$\r$\nNur ein Administrator kann diese Installation ersetzen; Sie können Kolibra so benutzen, wie es ist."
LangString KolibraForAllUsers ${LANG_ENGLISH} "Kolibra is installed for all users of this computer (in the folder $\"$OtherFolder$\").$\r$\n$\r$\nOnly an administrator can replace that installation; you can use Kolibra as it is."
LangString KolibraSpaceRequired ${LANG_GERMAN} "Benötigter Speicher: "
LangString KolibraSpaceRequired ${LANG_ENGLISH} "Space required: "
LangString KolibraSpaceAvailable ${LANG_GERMAN} "Verfügbarer Speicher: "
LangString KolibraSpaceAvailable ${LANG_ENGLISH} "Space available: "

!include "${FILES}"

; The user's list of uninstall entries, which a profile may have had none of before Kolibra's:
; where it is empty now, it goes. (The machine's is Windows' own.)
!macro KOLIBRA_REMOVE_EMPTY_UNINSTALL_KEY MODE
  ${If} ${MODE} == CurrentUser
    DeleteRegKey /ifempty HKCU "Software\Microsoft\Windows\CurrentVersion\Uninstall"
  ${EndIf}
!macroend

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
; folders of the copies installed in either mode, else "running".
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
  ${If} $0 == closed
  ${AndIf} $OtherFolder != ""
    Push $OtherFolder
    Call CloseKolibra
    Pop $0
  ${EndIf}
  Push $0
FunctionEnd

; Replaces the folder on the stack by its name as the file system gives it: the full path with
; "." and ".." resolved, short (8.3) names long where the folder exists, no trailing backslash.
Function FullFolder
  Exch $R0
  Push $R1
  Push $R2
  GetFullPathName $R1 $R0
  ${If} $R1 != ""
    StrCpy $R0 $R1
  ${EndIf}
  System::Call 'kernel32::GetLongPathNameW(w R0, w .R1, i ${NSIS_MAX_STRLEN}) i .R2'
  ${If} $R2 > 0
  ${AndIf} $R2 < ${NSIS_MAX_STRLEN}
    StrCpy $R0 $R1
  ${EndIf}
  StrCpy $R1 $R0 1 -1
  StrLen $R2 $R0
  ${If} $R1 == "\"
  ${AndIf} $R2 > 3
    StrCpy $R0 $R0 -1
  ${EndIf}
  Pop $R2
  Pop $R1
  Exch $R0
FunctionEnd

; Leaves "same" on the stack where the folder on top of the stack is the one below it, which
; exists and holds the new copy, else "other". Names alone cannot tell for a junction, a drive
; made with subst or a share: a file made in the one that shows in the other can. Where no such
; file can be made, "same": a folder that may hold the new copy is never given to an uninstaller.
Function SameFolder
  Exch $R1
  Exch
  Exch $R0
  Push $R2
  Push $R3
  StrCpy $R2 other
  ${If} $R0 == $R1
    StrCpy $R2 same
  ${ElseIf} ${FileExists} "$R1\*.*"
    ClearErrors
    GetTempFileName $R3 $R0
    ${If} ${Errors}
    ${OrIf} $R3 == ""
      StrCpy $R2 same
    ${Else}
      ${GetFileName} $R3 $R0
      ${IfThen} ${FileExists} "$R1\$R0" ${|} StrCpy $R2 same ${|}
      Delete $R3
    ${EndIf}
  ${EndIf}
  StrCpy $R0 $R2
  Pop $R3
  Pop $R2
  Exch
  Pop $R1
  Exch $R0
FunctionEnd

; Sets the shell context (SHCTX, $SMPROGRAMS) of the mode on the stack.
Function UseShellContext
  Exch $R0
  ${If} $R0 == AllUsers
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
  Pop $R0
FunctionEnd

; Removes the copy in the folder below the mode on the stack (AllUsers or CurrentUser), once the
; new copy is in $INSTDIR. A copy elsewhere goes by its own uninstaller, run in its folder (which
; then cannot delete itself), which removes its shortcut and entry too; where that fails, the
; installation fails with a message. A copy in the folder of the new one, named otherwise, keeps
; its files: in this mode its name is kept for the shortcut and the entry, which are written anew
; afterwards; in the other mode its shortcut and entry go.
Function RemoveCopy
  Pop $R1
  Pop $R0
  Push $INSTDIR
  Push $R0
  Call SameFolder
  Pop $R2
  ${If} $R2 == same
    ${If} $R1 == $MultiUser.InstallMode
      StrCpy $INSTDIR $R0
    ${Else}
      Push $R1
      Call UseShellContext
      Delete "$SMPROGRAMS\Kolibra.lnk"
      DeleteRegKey SHCTX "${UNINSTALL_KEY}"
      !insertmacro KOLIBRA_REMOVE_EMPTY_UNINSTALL_KEY $R1
      Push $MultiUser.InstallMode
      Call UseShellContext
    ${EndIf}
  ${ElseIf} ${FileExists} "$R0\Uninstall.exe"
    ExecWait '"$R0\Uninstall.exe" /S /$R1 _?=$R0' $R2
    ${If} $R2 != 0
    ${OrIf} ${FileExists} "$R0\Kolibra.exe"
      MessageBox MB_OK|MB_ICONSTOP "$(KolibraOldNotRemoved)" /SD IDOK
      SetErrorLevel 2
      Abort
    ${EndIf}
    Delete "$R0\Uninstall.exe"
    RMDir "$R0"
  ${EndIf}
FunctionEnd

; The folder page's sizes, in Windows' own words for them (StrFormatByteSize: the user's decimal
; mark, "27,6 MB" in German); the free space where the folder's drive tells it.
Function .onVerifyInstDir
  FindWindow $0 "#32770" "" $HWNDPARENT
  ${IfThen} $0 == 0 ${|} Return ${|}
  System::Int64Op ${KOLIBRA_SIZE_KB} * 1024
  Pop $1
  System::Call 'shlwapi::StrFormatByteSizeW(l r1, w .r2, i 64)'
  GetDlgItem $1 $0 1023
  SendMessage $1 ${WM_SETTEXT} 0 "STR:$(KolibraSpaceRequired)$2"
  ShowWindow $1 ${SW_SHOW}
  GetDlgItem $1 $0 1024
  StrCpy $2 $INSTDIR 3
  System::Call 'kernel32::GetDiskFreeSpaceExW(w r2, *l .r3, *l, *l) i .r4'
  ${If} $4 != 0
    System::Call 'shlwapi::StrFormatByteSizeW(l r3, w .r2, i 64)'
    SendMessage $1 ${WM_SETTEXT} 0 "STR:$(KolibraSpaceAvailable)$2"
    ShowWindow $1 ${SW_SHOW}
  ${Else}
    ShowWindow $1 ${SW_HIDE}
  ${EndIf}
FunctionEnd

; At 200 % and more, the finish page's picture twice as large, in place of the one MUI has just
; unpacked.
Function KolibraGuiInit
  System::Call 'user32::GetDC(p 0) p .r0'
  System::Call 'gdi32::GetDeviceCaps(p r0, i 90) i .r1'
  System::Call 'user32::ReleaseDC(p 0, p r0)'
  ${If} $1 >= 192
    File "/oname=$PLUGINSDIR\modern-wizard.bmp" "${FINISH_BITMAP_2X}"
  ${EndIf}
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
; the mode's default that MultiUser has set; and the copy of the other mode.
Function KolibraFolder
  ReadRegStr $InstalledFolder SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $MultiUser.InstallMode == AllUsers
    StrCpy $OtherMode CurrentUser
    ReadRegStr $OtherFolder HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${Else}
    StrCpy $OtherMode AllUsers
    ReadRegStr $OtherFolder HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${EndIf}
  ${If} $InstalledFolder != ""
    Push $InstalledFolder
    Call FullFolder
    Pop $InstalledFolder
  ${EndIf}
  ${If} $OtherFolder != ""
    Push $OtherFolder
    Call FullFolder
    Pop $OtherFolder
  ${EndIf}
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
  ; Without administrator rights the copy for all users cannot go: nothing is changed.
  ${If} $OtherMode == AllUsers
  ${AndIf} $OtherFolder != ""
  ${AndIf} $MultiUser.Privileges != Admin
  ${AndIf} $MultiUser.Privileges != Power
    MessageBox MB_OK|MB_ICONSTOP "$(KolibraForAllUsers)" /SD IDOK
    SetErrorLevel 2
    Abort
  ${EndIf}
  ; The folder as the file system names it, for the shortcut, the entry and the comparison with
  ; the installed copies' folders.
  CreateDirectory "$INSTDIR"
  Push $INSTDIR
  Call FullFolder
  Pop $INSTDIR
  !insertmacro KOLIBRA_INSTALL_FILES
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  ${If} $InstalledFolder != ""
    Push $InstalledFolder
    Push $MultiUser.InstallMode
    Call RemoveCopy
  ${EndIf}
  ${If} $OtherFolder != ""
    Push $OtherFolder
    Push $OtherMode
    Call RemoveCopy
  ${EndIf}
  ; Whatever happened to the folder since, the new copy is whole, or the installation failed.
  !insertmacro KOLIBRA_CHECK_FILES kolibra_incomplete
  IfFileExists "$INSTDIR\Uninstall.exe" kolibra_complete kolibra_incomplete
  kolibra_incomplete:
    MessageBox MB_OK|MB_ICONSTOP "$(KolibraIncomplete)" /SD IDOK
    SetErrorLevel 2
    Abort
  kolibra_complete:
  ; The working folder of the shortcut is the current output path, the installation folder.
  CreateShortcut "$SMPROGRAMS\Kolibra.lnk" "$INSTDIR\Kolibra.exe" "" "$INSTDIR\Kolibra.exe" 0
  ; SHCTX is HKLM for all users, HKCU for the current user (MultiUser sets the shell context).
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "Kolibra"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${VENDOR}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Comments" "${DESCRIPTION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "URLInfoAbout" "${HOMEPAGE}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "HelpLink" "${HOMEPAGE}"
  ; The day of this installation, local, as the installed programs' list shows it.
  ${GetTime} "" "L" $0 $1 $2 $3 $4 $5 $6
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallDate" "$2$1$0"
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
  !insertmacro KOLIBRA_REMOVE_EMPTY_UNINSTALL_KEY $MultiUser.InstallMode
  ; The uninstaller runs as a copy of itself in the temporary folder, which a running program
  ; cannot delete: Windows removes it at the next start. NSIS asks for that too, but for the
  ; folder before the file in it, so that the empty folder would stay.
  Delete /REBOOTOK "$EXEPATH"
  RMDir /REBOOTOK "$EXEDIR"
SectionEnd
