; SPDX-FileCopyrightText: 2026 The Vornik developers
; SPDX-License-Identifier: GPL-3.0-or-later
; The Vornik installer, one for every Windows from 7 SP1 on: where the
; processor is natively x86-64 it installs the 64-bit program into the
; 64-bit Program Files; elsewhere (32-bit Windows, Windows on ARM, which runs
; x86 programs) the 32-bit program. It installs for all users (with
; administrator rights) or for the current user alone; /AllUsers and
; /CurrentUser choose on the command line, /S installs silently and /D=
; (last) names the folder. The pages speak the Windows display language where
; NSIS has it, Simplified Chinese among them, and first show the program's
; licence, which asks for no acceptance. A 32-bit installer, so that it runs
; on all of them, Unicode, using the 64-bit registry on 64-bit Windows.
;
; It never reports a failure as success. Before it writes anything it finds
; the installations it replaces (an earlier or the same version in the same
; mode, wherever its folder; for all users, the current user's own) and ends
; with its own exit code, changing nothing, when Vornik runs from one of
; their folders or from the folder it will write (5), when it would replace
; a newer version (7; interactively it asks) or when an installation for
; all users exists and it was asked to install for the current user (8). The
; files are unpacked beside the installed ones first and only then swapped
; in, so a write that fails (6) leaves the installed program as it was. An
; older Windows (3) and a processor without SSE2 (4) are refused at once.
; The uninstaller, registered with _?= so that it runs in place rather than
; returning at once from a copy of itself, runs a copy of itself from a
; folder of its own and waits for it: the exit code it ends with is that of
; the uninstall (5 when Vornik runs, 6 when something could not be removed,
; the entry then kept for a later try). docs/using.md lists every exit code.
;
; The Start menu gets a folder Vornik程序 with the program and its user guide
; in Simplified Chinese, 使用说明 (the English one, linked from it, lies
; beside it).
;
; scripts/helpers/windows-installer.sh makes it: makensis with -DVERSION=,
; -DPROGRAM64= and -DPROGRAM32= (folders that each hold vornik.exe,
; LICENSE.txt, THIRD-PARTY-NOTICES.txt, using.zh_CN.html and using.html),
; -DICON= and -DOUTFILE=, and to
; sign the uninstaller it holds, -DFINALIZE_UNINSTALLER= (authenticode.sh),
; -DAUTHENTICODE_MODE= (sign or attach) and -DAUTHENTICODE_DIR=.
Unicode true
ManifestDPIAware true
ManifestSupportedOS all

!define APP_NAME "Vornik程序"
!define APP_EXE "vornik.exe"
!define INSTALL_FOLDER "Vornik"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${INSTALL_FOLDER}"
!define SETTINGS_KEY "Software\${INSTALL_FOLDER}"
!define GUIDE "using.zh_CN.html"
; The Start menu's folder and its entries; 0.1.0 had the program's entry
; alone, at the top.
!define MENU_FOLDER "$SMPROGRAMS\${APP_NAME}"
!define MENU_PROGRAM "${MENU_FOLDER}\${APP_NAME}.lnk"
!define MENU_GUIDE "${MENU_FOLDER}\使用说明.lnk"
!define MENU_0_1_0 "$SMPROGRAMS\${APP_NAME}.lnk"
; Where new files wait beside the installed ones, and where the replaced ones
; wait until the new ones are all in place.
!define NEW_FILES ".vornik-new"
!define OLD_FILES ".vornik-old"

!define EXIT_OLD_WINDOWS 3
!define EXIT_NO_SSE2 4
!define EXIT_RUNNING 5
!define EXIT_WRITE_FAILED 6
!define EXIT_NEWER_INSTALLED 7
!define EXIT_OTHER_MODE 8

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "${INSTALL_FOLDER}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${SETTINGS_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallMode"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${SETTINGS_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallDir"
!define MULTIUSER_INSTALLMODE_FUNCTION InstallModeChosen
!define MULTIUSER_INIT_FUNCTIONQUIT QuitWithoutRights
!include MultiUser.nsh
!include MUI2.nsh
!include WinVer.nsh
!include x64.nsh
!include FileFunc.nsh
!include WordFunc.nsh

Name "${APP_NAME}"
OutFile "${OUTFILE}"
SetCompressor /SOLID lzma
BrandingText "${APP_NAME} ${VERSION}"
; The files keep the times they were staged with (the commit's).
SetDateSave on
!ifdef FINALIZE_UNINSTALLER
  !uninstfinalize '"${FINALIZE_UNINSTALLER}" "${AUTHENTICODE_MODE}" uninstall.exe "${AUTHENTICODE_DIR}" "%1"' = 0
!endif
; A file that cannot be written ends the installation; it is never skipped.
AllowSkipFiles off

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "Vornik"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "${APP_NAME} ${VERSION} 安装程序 (setup)"
VIAddVersionKey /LANG=0 "CompanyName" "The Vornik developers"
VIAddVersionKey /LANG=0 "LegalCopyright" "Copyright 2026 The Vornik developers. GPL-3.0-or-later"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
; The GPL asks for no acceptance: the page shows it with a plain Next.
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "$(LicenceNeedsNoAcceptance)"
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION RunAsDesktopUser

!insertmacro MUI_PAGE_LICENSE "${PROGRAM64}\LICENSE.txt"
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The first language is the one for systems in none of these.
!insertmacro MUI_LANGUAGE "SimpChinese"
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "TradChinese"

LangString LicenceNeedsNoAcceptance ${LANG_SIMPCHINESE} "Vornik程序 是自由软件，依 GNU 通用公共许可证第 3 版或（由你选择）任何更新的版本发布。使用它无须接受任何条款；再发布或修改它时须遵守此许可证。"
LangString LicenceNeedsNoAcceptance ${LANG_TRADCHINESE} "Vornik程序 是自由軟體，依 GNU 通用公共授權條款第 3 版或（由你選擇）任何更新的版本發布。使用它無須接受任何條款；再發布或修改它時須遵守此授權條款。"
LangString LicenceNeedsNoAcceptance ${LANG_ENGLISH} "Vornik is free software under the GNU General Public License, version 3 or (at your option) any later version. Using it needs no acceptance; passing it on or changing it is done under this licence."

; PF_XMMI64_INSTRUCTIONS_AVAILABLE: the processor has SSE2. The tests set
; VORNIK_SETUP_ASSUME_NO_SSE2 to see the refusal, which no processor wine
; runs on would show.
!define PF_XMMI64_INSTRUCTIONS_AVAILABLE 10
!define SYNCHRONIZE 0x00100000

; /D= as given on the command line: it wins over the folder of an earlier
; installation, which MultiUser.nsh reads after NSIS has read /D=.
Var CommandLineDir
; 1 where the 64-bit program is installed.
Var Program64
; Installations this one replaces in other folders, removed once it is in
; place: the same mode's, when /D= moves it; the current user's own, when
; installing for all users.
Var ReplacedDir
Var CurrentUserDir

; The files of an installation besides uninstall.exe, in the order they are
; written and removed.
!macro PROGRAM_FILES DO
  !insertmacro ${DO} "${APP_EXE}"
  !insertmacro ${DO} "LICENSE.txt"
  !insertmacro ${DO} "THIRD-PARTY-NOTICES.txt"
  !insertmacro ${DO} "${GUIDE}"
  !insertmacro ${DO} "using.html"
!macroend

; Removes a file of the folder $0; sets $1 to 1 when it is still there.
!macro REMOVE_FILE NAME
  Delete "$0\${NAME}"
  ${If} ${FileExists} "$0\${NAME}"
    StrCpy $1 1
  ${EndIf}
!macroend

; The functions both the installer and the uninstaller need, under the names
; each may call (un. for the uninstaller).
!macro SHARED_FUNCTIONS UN
  ; Whether the program runs from the folder on the stack: pushes 1 or 0.
  ; Windows, and wine, refuse to open a program that runs for writing.
  Function ${UN}RunsFrom
    Exch $0
    Push $1
    StrCpy $1 0
    ${If} ${FileExists} "$0\${APP_EXE}"
      ClearErrors
      FileOpen $0 "$0\${APP_EXE}" a
      ${If} ${Errors}
        StrCpy $1 1
      ${Else}
        FileClose $0
      ${EndIf}
    ${EndIf}
    StrCpy $0 $1
    Pop $1
    Exch $0
  FunctionEnd

  ; Asks to close the program while it runs from the folder on the stack,
  ; with Retry and Cancel; silently, or on Cancel, sets the exit code to 5
  ; and pushes 1 (give up), else pushes 0.
  Function ${UN}WaitUntilClosed
    Exch $0
    Push $1
    ${Do}
      Push $0
      Call ${UN}RunsFrom
      Pop $1
      ${If} $1 == 0
        ${Break}
      ${EndIf}
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${APP_NAME} 正在从 $0 运行。请关闭它，然后单击“重试”；单击“取消”则不做任何更改。$\r$\n$\r$\nVornik is running from $0. Close it, then click Retry; Cancel changes nothing." /SD IDCANCEL IDRETRY retry
      SetErrorLevel ${EXIT_RUNNING}
      ${Break}
    retry:
    ${Loop}
    StrCpy $0 $1
    Pop $1
    Exch $0
  FunctionEnd

  ; Removes the Start menu's entries of the shell context in use; pushes 1
  ; when one of them is still there.
  Function ${UN}RemoveMenuEntries
    Push $0
    Delete "${MENU_PROGRAM}"
    Delete "${MENU_GUIDE}"
    RMDir "${MENU_FOLDER}"
    Delete "${MENU_0_1_0}"
    StrCpy $0 0
    ${If} ${FileExists} "${MENU_PROGRAM}"
    ${OrIf} ${FileExists} "${MENU_GUIDE}"
    ${OrIf} ${FileExists} "${MENU_0_1_0}"
      StrCpy $0 1
    ${EndIf}
    Exch $0
  FunctionEnd

  ; Removes the program's files and uninstall.exe from the folder on the
  ; stack, and the folder when nothing else is left in it; pushes 1 when one
  ; of them is still there.
  Function ${UN}RemoveProgramFiles
    Exch $0
    Push $1
    StrCpy $1 0
    !insertmacro PROGRAM_FILES REMOVE_FILE
    !insertmacro REMOVE_FILE "uninstall.exe"
    RMDir "$0"
    StrCpy $0 $1
    Pop $1
    Exch $0
  FunctionEnd
!macroend
!insertmacro SHARED_FUNCTIONS ""
!insertmacro SHARED_FUNCTIONS "un."

Function .onInit
  ${IfNot} ${AtLeastWin7}
    Goto tooOld
  ${EndIf}
  ${If} ${IsWin7}
  ${AndIfNot} ${AtLeastServicePack} 1
    Goto tooOld
  ${EndIf}
  System::Call 'kernel32::IsProcessorFeaturePresent(i ${PF_XMMI64_INSTRUCTIONS_AVAILABLE}) i .r0'
  ReadEnvStr $1 VORNIK_SETUP_ASSUME_NO_SSE2
  ${If} $0 == 0
  ${OrIf} $1 == 1
    MessageBox MB_OK|MB_ICONSTOP "${APP_NAME} 需要支持 SSE2 的处理器（Pentium 4、Athlon 64 或更新的处理器）。$\r$\n${APP_NAME} needs a processor with SSE2 (a Pentium 4, an Athlon 64 or later)." /SD IDOK
    SetErrorLevel ${EXIT_NO_SSE2}
    Quit
  ${EndIf}
  ; Windows on ARM says it runs x64 programs too, but Windows 10 on ARM
  ; does not; both it and Windows 11 on ARM run x86 ones.
  StrCpy $Program64 0
  ${If} ${IsNativeAMD64}
    StrCpy $Program64 1
  ${EndIf}
  ${If} ${RunningX64}
    SetRegView 64
  ${EndIf}
  StrCpy $CommandLineDir $INSTDIR
  !insertmacro MULTIUSER_INIT
  Return
tooOld:
  MessageBox MB_OK|MB_ICONSTOP "${APP_NAME} 需要 Windows 7 SP1 或更高版本。$\r$\n${APP_NAME} needs Windows 7 SP1 or later." /SD IDOK
  SetErrorLevel ${EXIT_OLD_WINDOWS}
  Quit
FunctionEnd

; After MultiUser.nsh chose a mode and its folder (an earlier installation's,
; or its default), at start and on the mode page.
Function InstallModeChosen
  ${If} $CommandLineDir != ""
    StrCpy $INSTDIR $CommandLineDir
  ${ElseIf} $MultiUser.InstallMode == AllUsers
  ${AndIf} $MultiUser.InstDir == ""
  ${AndIf} $Program64 == 0
    ; The 32-bit program's place on 64-bit Windows on ARM.
    StrCpy $INSTDIR "$PROGRAMFILES32\${INSTALL_FOLDER}"
  ${EndIf}
FunctionEnd

; /AllUsers asked for without administrator rights (MultiUser.nsh said so).
Function QuitWithoutRights
  SetErrorLevel ${EXIT_OTHER_MODE}
  Quit
FunctionEnd

; Ends the installation, before anything was written, with the exit code
; given.
!macro GIVE_UP CODE
  SetErrorLevel ${CODE}
  Quit
!macroend

; Finds what this installation replaces, and refuses what it must not do.
Function CheckInstallations
  Push $0
  Push $1
  Push $2
  StrCpy $ReplacedDir ""
  StrCpy $CurrentUserDir ""
  ${If} $MultiUser.InstallMode == CurrentUser
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "DisplayVersion"
    ${If} $0 != ""
      ReadRegStr $1 HKLM "${SETTINGS_KEY}" "InstallDir"
      MessageBox MB_OK|MB_ICONSTOP "${APP_NAME} $0 已为所有用户安装在 $1。请以管理员身份运行安装程序，为所有用户升级它。$\r$\n$\r$\nVornik $0 is installed for all users in $1. Run the installer as an administrator to upgrade it for all users." /SD IDOK
      !insertmacro GIVE_UP ${EXIT_OTHER_MODE}
    ${EndIf}
  ${Else}
    ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "DisplayVersion"
    ReadRegStr $CurrentUserDir HKCU "${SETTINGS_KEY}" "InstallDir"
    ${If} $0 != ""
      ${VersionCompare} "${VERSION}" $0 $2
      ${If} $2 == 2
        Push $0
        Call AskToDowngrade
      ${EndIf}
    ${EndIf}
  ${EndIf}
  ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "DisplayVersion"
  ${If} $0 != ""
    ${VersionCompare} "${VERSION}" $0 $2
    ${If} $2 == 2
      Push $0
      Call AskToDowngrade
    ${EndIf}
    ReadRegStr $ReplacedDir SHCTX "${SETTINGS_KEY}" "InstallDir"
    ${If} $ReplacedDir == $INSTDIR
      StrCpy $ReplacedDir ""
    ${EndIf}
  ${EndIf}
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; A newer version (on the stack) is installed: silently a refusal, else a
; question.
Function AskToDowngrade
  Exch $0
  MessageBox MB_YESNO|MB_ICONQUESTION "已安装较新的 ${APP_NAME} $0。要用较旧的 ${VERSION} 替换它吗？$\r$\n$\r$\nA newer Vornik, $0, is installed. Replace it with the older ${VERSION}?" /SD IDNO IDYES downgrade
  !insertmacro GIVE_UP ${EXIT_NEWER_INSTALLED}
downgrade:
  Pop $0
FunctionEnd

!macro WAIT_UNTIL_CLOSED FOLDER
  ${If} ${FOLDER} != ""
    Push ${FOLDER}
    Call WaitUntilClosed
    Pop $0
    ${If} $0 == 1
      !insertmacro GIVE_UP ${EXIT_RUNNING}
    ${EndIf}
  ${EndIf}
!macroend

; Unpacks a file into the folder of new files.
!macro UNPACK NAME
  ${If} $Program64 == 1
    File "/oname=${NAME}" "${PROGRAM64}\${NAME}"
  ${Else}
    File "/oname=${NAME}" "${PROGRAM32}\${NAME}"
  ${EndIf}
!macroend
; Moves an installed file aside and the new one into its place.
!macro SWAP NAME
  ${If} ${FileExists} "$INSTDIR\${NAME}"
    ClearErrors
    Rename "$INSTDIR\${NAME}" "$INSTDIR\${OLD_FILES}\${NAME}"
    IfErrors swapFailed
  ${EndIf}
  ClearErrors
  Rename "$INSTDIR\${NEW_FILES}\${NAME}" "$INSTDIR\${NAME}"
  IfErrors swapFailed
!macroend
; Puts a file moved aside back.
!macro PUT_BACK NAME
  ${If} ${FileExists} "$INSTDIR\${OLD_FILES}\${NAME}"
    Delete "$INSTDIR\${NAME}"
    Rename "$INSTDIR\${OLD_FILES}\${NAME}" "$INSTDIR\${NAME}"
  ${EndIf}
!macroend

Section "-Install"
  Call CheckInstallations
  !insertmacro WAIT_UNTIL_CLOSED $INSTDIR
  !insertmacro WAIT_UNTIL_CLOSED $ReplacedDir
  !insertmacro WAIT_UNTIL_CLOSED $CurrentUserDir

  ; The new files beside the installed ones; a write that fails ends here
  ; (AllowSkipFiles off), and .onInstFailed removes them.
  RMDir /r "$INSTDIR\${NEW_FILES}"
  RMDir /r "$INSTDIR\${OLD_FILES}"
  ClearErrors
  CreateDirectory "$INSTDIR\${OLD_FILES}"
  SetOutPath "$INSTDIR\${NEW_FILES}"
  IfErrors failed
  !insertmacro PROGRAM_FILES UNPACK
  ClearErrors
  WriteUninstaller "$INSTDIR\${NEW_FILES}\uninstall.exe"
  IfErrors failed
  ; Then swapped in, one by one: renames in one folder, which do not fail
  ; for want of space.
  !insertmacro PROGRAM_FILES SWAP
  !insertmacro SWAP "uninstall.exe"
  SetOutPath "$INSTDIR"
  RMDir /r "$INSTDIR\${OLD_FILES}"
  RMDir "$INSTDIR\${NEW_FILES}"

  Delete "${MENU_0_1_0}"
  ClearErrors
  CreateDirectory "${MENU_FOLDER}"
  CreateShortCut "${MENU_PROGRAM}" "$INSTDIR\${APP_EXE}" "" "$INSTDIR\${APP_EXE}" 0
  CreateShortCut "${MENU_GUIDE}" "$INSTDIR\${GUIDE}"
  IfErrors failed
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegStr SHCTX "${SETTINGS_KEY}" "InstallMode" $MultiUser.InstallMode
  WriteRegStr SHCTX "${SETTINGS_KEY}" "InstallDir" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${APP_NAME}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$\"$INSTDIR\${APP_EXE}$\",0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  ${WordFind} "${VERSION}" "." "+1" $1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "VersionMajor" $1
  ${WordFind} "${VERSION}" "." "+2" $1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "VersionMinor" $1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "The Vornik developers"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  ; _?= keeps the uninstaller in place, so that its exit code is the
  ; uninstall's (see un.onInit).
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" \
    "$\"$INSTDIR\uninstall.exe$\" /$MultiUser.InstallMode _?=$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" \
    "$\"$INSTDIR\uninstall.exe$\" /$MultiUser.InstallMode /S _?=$INSTDIR"
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ClearErrors
  ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "QuietUninstallString"
  IfErrors failed

  ; What this one replaced in other folders: removed only now that it is in
  ; place.
  ${If} $ReplacedDir != ""
    Push $ReplacedDir
    Call RemoveProgramFiles
    Pop $0
    ${If} $0 == 1
      DetailPrint "$ReplacedDir: not every file could be removed"
      Goto failedToRemove
    ${EndIf}
  ${EndIf}
  ${If} $CurrentUserDir != ""
    SetShellVarContext current
    Call RemoveMenuEntries
    Pop $0
    SetShellVarContext all
    Push $CurrentUserDir
    Call RemoveProgramFiles
    Pop $0
    ${If} $0 == 1
      DetailPrint "$CurrentUserDir: not every file could be removed"
      Goto failedToRemove
    ${EndIf}
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    DeleteRegKey HKCU "${SETTINGS_KEY}"
  ${EndIf}
  Return

swapFailed:
  DetailPrint "A file could not be put in place in $INSTDIR"
failed:
  Abort
failedToRemove:
  MessageBox MB_OK|MB_ICONSTOP "${APP_NAME} ${VERSION} 已安装在 $INSTDIR，但旧的安装未能完全删除。$\r$\n$\r$\nVornik ${VERSION} is installed in $INSTDIR, but the installation it replaces could not be removed whole." /SD IDOK
  SetErrorLevel ${EXIT_WRITE_FAILED}
SectionEnd

; A write that failed: the installed files put back as they were, and what
; was unpacked removed.
Function .onInstFailed
  !insertmacro PROGRAM_FILES PUT_BACK
  !insertmacro PUT_BACK "uninstall.exe"
  SetOutPath "$TEMP"
  RMDir /r "$INSTDIR\${NEW_FILES}"
  RMDir /r "$INSTDIR\${OLD_FILES}"
  ; A folder of its own that this installation made is removed again.
  RMDir "$INSTDIR"
  MessageBox MB_OK|MB_ICONSTOP "未能写入 $INSTDIR，没有做任何更改。$\r$\n$\r$\nCould not write to $INSTDIR; nothing was changed." /SD IDOK
  SetErrorLevel ${EXIT_WRITE_FAILED}
FunctionEnd

; The installer may run with administrator rights; the program starts as the
; desktop's user, through the desktop's own Explorer.
Function RunAsDesktopUser
  Exec '"$WINDIR\explorer.exe" "$INSTDIR\${APP_EXE}"'
FunctionEnd

; The uninstaller. Run in its folder (UninstallString names it with _?=, so
; NSIS does not hand the work to a copy and return), it copies itself into a
; folder of its own, runs the copy and waits for its verdict, and ends with
; it: the copy, not running from the folder, can remove it whole. The copy
; reports success once every file but uninstall.exe is gone and, once this
; process has ended, removes uninstall.exe, the folder and then the entry.
Var ParentProcess
Function un.onInit
  ${If} ${RunningX64}
    SetRegView 64
  ${EndIf}
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/Parent=" $ParentProcess
  ${If} ${Errors}
    StrCpy $ParentProcess ""
    ${If} $EXEDIR == $INSTDIR
      Call un.RunCopyAndWait
    ${EndIf}
  ${EndIf}
  !insertmacro MULTIUSER_UNINIT
  Push $INSTDIR
  Call un.WaitUntilClosed
  Pop $0
  ${If} $0 == 1
    Quit
  ${EndIf}
FunctionEnd

Function un.RunCopyAndWait
  GetTempFileName $1
  Delete $1
  CreateDirectory $1
  ClearErrors
  CopyFiles /SILENT "$EXEPATH" "$1\uninstall.exe"
  ${If} ${Errors}
    SetErrorLevel ${EXIT_WRITE_FAILED}
    Quit
  ${EndIf}
  System::Call 'kernel32::GetCurrentProcessId() i .r2'
  ; STARTUPINFO (68 bytes in a 32-bit program) and PROCESS_INFORMATION,
  ; zeroed.
  System::Alloc 68
  Pop $3
  System::Call '*$3(i 68)'
  System::Alloc 16
  Pop $8
  System::Call 'kernel32::CreateProcessW(p 0, w `"$1\uninstall.exe" $0 /Parent=$2 _?=$INSTDIR`, p 0, p 0, i 0, i 0, p 0, p 0, p r3, p r8) i .r6'
  System::Call '*$8(p .r4, p .r5)'
  System::Free $3
  System::Free $8
  ${If} $6 == 0
    SetErrorLevel ${EXIT_WRITE_FAILED}
    Quit
  ${EndIf}
  System::Call 'kernel32::CloseHandle(p r5)'
  ${Do}
    ${If} ${FileExists} "$1\verdict"
      SetErrorLevel 0
      ${Break}
    ${EndIf}
    System::Call 'kernel32::WaitForSingleObject(p r4, i 100) i .r6'
    ${If} $6 == 0
      ; The copy ended before it reported success: its exit code is the
      ; verdict, and it can go.
      System::Call 'kernel32::GetExitCodeProcess(p r4, *i .r7)'
      SetErrorLevel $7
      Delete "$1\uninstall.exe"
      RMDir "$1"
      ${Break}
    ${EndIf}
  ${Loop}
  System::Call 'kernel32::CloseHandle(p r4)'
  Quit
FunctionEnd

Section "Uninstall"
  Call un.RemoveMenuEntries
  Pop $0
  ${If} $0 == 1
    Goto failed
  ${EndIf}
  StrCpy $1 0
  StrCpy $0 $INSTDIR
  !insertmacro PROGRAM_FILES REMOVE_FILE
  ${If} $1 == 1
    Goto failed
  ${EndIf}
  ; Success, to the uninstaller that waits for it; then it is gone.
  ${If} $ParentProcess != ""
    FileOpen $0 "$EXEDIR\verdict" w
    FileClose $0
    System::Call 'kernel32::OpenProcess(i ${SYNCHRONIZE}, i 0, i $ParentProcess) p .r0'
    ${If} $0 != 0
      System::Call 'kernel32::WaitForSingleObject(p r0, i 60000)'
      System::Call 'kernel32::CloseHandle(p r0)'
    ${EndIf}
    Delete "$EXEDIR\verdict"
  ${EndIf}
  Push $INSTDIR
  Call un.RemoveProgramFiles
  Pop $0
  ${If} $0 == 1
    Goto failed
  ${EndIf}
  ${If} ${FileExists} "$INSTDIR\*.*"
    DetailPrint "$INSTDIR holds files that are not Vornik's; they stay"
  ${EndIf}
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  DeleteRegKey SHCTX "${SETTINGS_KEY}"
  ; This copy goes at the next start of Windows, where it may say so.
  ${If} $ParentProcess != ""
    System::Call 'kernel32::MoveFileExW(w "$EXEPATH", p 0, i 4)'
    System::Call 'kernel32::MoveFileExW(w "$EXEDIR", p 0, i 4)'
  ${EndIf}
  Return
failed:
  MessageBox MB_OK|MB_ICONSTOP "未能删除 $INSTDIR 中的所有文件；卸载项保留，可以再试。$\r$\n$\r$\nNot everything in $INSTDIR could be removed; the uninstall entry stays for another try." /SD IDOK
  SetErrorLevel ${EXIT_WRITE_FAILED}
  Abort
SectionEnd
