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
; It never reports a failure as success, and nothing it does with
; administrator rights is decided by what an ordinary user can write. Before
; it writes anything it finds the installations it replaces (an earlier or
; the same version in the same mode, wherever its folder; for all users, the
; current user's own, where it really is one: in that user's own folder of
; programs, with its uninstall entry) and ends with its own exit code,
; changing nothing, when Vornik runs from one of their folders or from the
; folder it will write (5), when it would replace a newer version (7;
; interactively it asks) or when an installation for all users exists and
; it was asked to install for the current user, or for all users without
; administrator rights (8). The files are unpacked beside the installed ones
; first and only then swapped in; the Start menu entries and the uninstall
; entry follow, and what they replace is removed only once all of it
; succeeded. A step that fails puts everything back (6), or says what could
; not be put back and where the earlier files wait; a program started from
; the replaced files meanwhile puts everything back too (5). Installed, it
; says what it replaced but could not remove (9). An older Windows (3) and a
; processor without SSE2 (4) are refused at once.
; The uninstaller, registered with _?= so that it runs in place rather than
; returning at once from a copy of itself, runs a copy of itself from a
; folder of its own and waits for it: the exit code it ends with is that of
; the uninstall (5 when Vornik runs, 6 when something could not be removed,
; the entry then kept for a later try, 8 for all users without
; administrator rights). With administrator rights, that folder is one in
; Windows' own temporary folder that only administrators can change, and
; the verdict comes through an event only the two processes hold.
; docs/using.md lists every exit code.
;
; The Start menu gets a folder Vornik程序 with the program and its user guide
; in Simplified Chinese, 使用说明 (the English one, linked from it, lies
; beside it).
;
; scripts/steps/windows-installer.sh makes it: makensis with -DVERSION=,
; -DPROGRAM64= and -DPROGRAM32= (folders that each hold vornik.exe,
; LICENSE.txt, THIRD-PARTY-NOTICES.txt, using.zh_CN.html and using.html),
; -DICON= and -DOUTFILE=, and to
; sign the uninstaller it holds, -DFINALIZE_UNINSTALLER= (authenticode.sh),
; -DAUTHENTICODE_MODE= (sign or attach), -DAUTHENTICODE_DIR= and, to note the
; signatures attached, -DAUTHENTICODE_USED=.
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
; FOLDERID_UserProgramFiles: the user's own folder of programs, where
; installations for the current user go.
!define USER_PROGRAMS {5CD7AEE2-2219-4A67-B85D-6C9CE15660CB}

!define EXIT_OLD_WINDOWS 3
!define EXIT_NO_SSE2 4
!define EXIT_RUNNING 5
!define EXIT_WRITE_FAILED 6
!define EXIT_NEWER_INSTALLED 7
!define EXIT_OTHER_MODE 8
!define EXIT_LEFT_OVER 9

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
!define MULTIUSER_INIT_un.FUNCTIONQUIT un.QuitWithoutRights
; MultiUser.nsh asks /AllUsers without administrator rights to be
; acknowledged, with no answer for silent runs, which would then wait for a
; click that never comes; the text carries one (its quotes close
; MultiUser.nsh's own).
!define MULTIUSER_INIT_TEXT_ALLUSERSNOTPOSSIBLE '${APP_NAME} 只有以管理员身份运行时才能为所有用户安装或卸载。$\r$\n$\r$\nInstalling or uninstalling Vornik for all users needs administrator rights." /SD "IDOK'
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
  !uninstfinalize '"${FINALIZE_UNINSTALLER}" "${AUTHENTICODE_MODE}" uninstall.exe "${AUTHENTICODE_DIR}" "%1" "${AUTHENTICODE_USED}"' = 0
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
!define FILE_FLAG_BACKUP_SEMANTICS 0x02000000
!define INVALID_HANDLE_VALUE -1

; /D= as given on the command line: it wins over the folder of an earlier
; installation, which MultiUser.nsh reads after NSIS has read /D=.
Var CommandLineDir
; 1 where the 64-bit program is installed.
Var Program64
; Installations this one replaces in other folders, removed once it is in
; place: the same mode's, when /D= moves it; the current user's own, when
; installing for all users. CurrentUserEntry is 1 when the current user has
; an installation of their own whose entry goes, its files in
; CurrentUserDir unless they are those of $INSTDIR.
Var ReplacedDir
Var CurrentUserDir
Var CurrentUserEntry
; What the installation did so far, for .onInstFailed to put back: 1 once
; files were moved into $INSTDIR, once the uninstall entry was written, and
; when the Start menu entry was there before. FailureCode is the exit code
; it ends with.
Var Swapping
Var RegistryWritten
Var MenuExisted
Var FailureCode
; The uninstall entry's computed values.
Var EstimatedSize
Var VersionMajor
Var VersionMinor

; The files of an installation besides uninstall.exe, in the order they are
; written and removed.
!macro PROGRAM_FILES DO
  !insertmacro ${DO} "${APP_EXE}"
  !insertmacro ${DO} "LICENSE.txt"
  !insertmacro ${DO} "THIRD-PARTY-NOTICES.txt"
  !insertmacro ${DO} "${GUIDE}"
  !insertmacro ${DO} "using.html"
!macroend

; Every value the installation writes into the registry (SHCTX), each with
; a number for the variable that keeps its earlier value while it runs.
!macro ENTRY_VALUES DO
  !insertmacro ${DO} 1 Str "${SETTINGS_KEY}" "InstallMode" "$MultiUser.InstallMode"
  !insertmacro ${DO} 2 Str "${SETTINGS_KEY}" "InstallDir" "$INSTDIR"
  !insertmacro ${DO} 3 Str "${UNINSTALL_KEY}" "DisplayName" "${APP_NAME}"
  !insertmacro ${DO} 4 Str "${UNINSTALL_KEY}" "DisplayIcon" '$\"$INSTDIR\${APP_EXE}$\",0'
  !insertmacro ${DO} 5 Str "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  !insertmacro ${DO} 6 DWORD "${UNINSTALL_KEY}" "VersionMajor" "$VersionMajor"
  !insertmacro ${DO} 7 DWORD "${UNINSTALL_KEY}" "VersionMinor" "$VersionMinor"
  !insertmacro ${DO} 8 DWORD "${UNINSTALL_KEY}" "EstimatedSize" "$EstimatedSize"
  !insertmacro ${DO} 9 Str "${UNINSTALL_KEY}" "Publisher" "The Vornik developers"
  !insertmacro ${DO} 10 Str "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  ; _?= keeps the uninstaller in place, so that its exit code is the
  ; uninstall's.
  !insertmacro ${DO} 11 Str "${UNINSTALL_KEY}" "UninstallString" \
    '$\"$INSTDIR\uninstall.exe$\" /$MultiUser.InstallMode _?=$INSTDIR'
  !insertmacro ${DO} 12 Str "${UNINSTALL_KEY}" "QuietUninstallString" \
    '$\"$INSTDIR\uninstall.exe$\" /$MultiUser.InstallMode /S _?=$INSTDIR'
  !insertmacro ${DO} 13 DWORD "${UNINSTALL_KEY}" "NoModify" 1
  !insertmacro ${DO} 14 DWORD "${UNINSTALL_KEY}" "NoRepair" 1
!macroend
; A value that was not there.
!define NO_VALUE "<none>"
!macro DECLARE_EARLIER ID TYPE KEY NAME VALUE
  Var EarlierValue${ID}
!macroend
!insertmacro ENTRY_VALUES DECLARE_EARLIER
!macro KEEP_EARLIER ID TYPE KEY NAME VALUE
  ClearErrors
  ReadReg${TYPE} $EarlierValue${ID} SHCTX "${KEY}" "${NAME}"
  ${If} ${Errors}
    StrCpy $EarlierValue${ID} "${NO_VALUE}"
  ${EndIf}
!macroend
!macro WRITE_VALUE ID TYPE KEY NAME VALUE
  WriteReg${TYPE} SHCTX "${KEY}" "${NAME}" "${VALUE}"
!macroend
!macro PUT_BACK_VALUE ID TYPE KEY NAME VALUE
  ${If} $EarlierValue${ID} == "${NO_VALUE}"
    DeleteRegValue SHCTX "${KEY}" "${NAME}"
  ${Else}
    WriteReg${TYPE} SHCTX "${KEY}" "${NAME}" $EarlierValue${ID}
  ${EndIf}
!macroend
; Sets $1 to 1 unless the value is as it was.
!macro CHECK_EARLIER_VALUE ID TYPE KEY NAME VALUE
  ClearErrors
  ReadReg${TYPE} $0 SHCTX "${KEY}" "${NAME}"
  ${If} ${Errors}
    StrCpy $0 "${NO_VALUE}"
  ${EndIf}
  ${If} $0 != $EarlierValue${ID}
    StrCpy $1 1
  ${EndIf}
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
  ; of them is still there. Names, never patterns: whatever else the folder
  ; holds is not Vornik's.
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

  ; Removes the folder of new or replaced files (on the stack) that an
  ; installation leaves beside the program while it runs; pushes 1 when it
  ; is still there.
  Function ${UN}RemoveWaitingFiles
    Exch $0
    Push $1
    ${If} ${FileExists} "$0\*.*"
      Push $0
      Call ${UN}RemoveProgramFiles
      Pop $1
    ${EndIf}
    StrCpy $1 0
    ${If} ${FileExists} "$0\*.*"
      StrCpy $1 1
    ${EndIf}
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

; The current user's own folder of programs, as MultiUser.nsh finds it, into
; $0; the shell context stays that of the installation mode.
Function UserProgramsFolder
  GetKnownFolderPath $0 ${USER_PROGRAMS}
  ${If} $0 == ""
    SetShellVarContext current
    StrCpy $0 "$LOCALAPPDATA\Programs"
    ${If} $MultiUser.InstallMode == AllUsers
      SetShellVarContext all
    ${EndIf}
  ${EndIf}
FunctionEnd

; Whether the folder on the stack (read from HKCU, which the user's every
; program may write) is an installation of the current user's that this one
; may write or remove with administrator rights: a folder inside the user's
; own folder of programs, named by the uninstall entry there too, that is
; where its name says (no link on the way leads elsewhere). Pushes 1 or 0.
Function IsUsersOwnFolder
  Exch $0
  Push $1
  Push $2
  Push $3
  Push $4
  StrCpy $3 0
  Push $0
  Call UserProgramsFolder
  StrCpy $2 $0
  Pop $0
  ReadRegStr $1 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  StrLen $4 "$2\"
  StrCpy $4 $0 $4
  ${If} $0 != ""
  ${AndIf} $1 == $0
  ${AndIf} $2 != ""
  ${AndIf} $4 == "$2\"
    ; Where the folder really is, every link and ".." on the way followed.
    System::Call 'kernel32::CreateFileW(w r0, i 0, i 7, p 0, i 3, i ${FILE_FLAG_BACKUP_SEMANTICS}, p 0) p .r1'
    ${If} $1 != ${INVALID_HANDLE_VALUE}
      System::Call 'kernel32::GetFinalPathNameByHandleW(p r1, w .r2, i ${NSIS_MAX_STRLEN}, i 0) i .r4'
      System::Call 'kernel32::CloseHandle(p r1)'
      ${If} $4 != 0
      ${AndIf} $2 == "\\?\$0"
        StrCpy $3 1
      ${EndIf}
    ${EndIf}
  ${EndIf}
  StrCpy $0 $3
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Exch $0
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
  ${ElseIf} $MultiUser.InstallMode == CurrentUser
  ${AndIf} $MultiUser.InstDir != ""
    ; The folder comes from HKCU: an administrator's installer does not
    ; write where any program of the user's said to.
    Push $MultiUser.InstDir
    Call IsUsersOwnFolder
    Pop $0
    ${If} $0 == 0
      DetailPrint "HKCU\${SETTINGS_KEY} names $MultiUser.InstDir, which is not an installation of the current user's: installing into the default folder"
      Call UserProgramsFolder
      StrCpy $INSTDIR "$0\${INSTALL_FOLDER}"
    ${EndIf}
  ${EndIf}
FunctionEnd

; /AllUsers asked for without administrator rights (MultiUser.nsh said so).
Function QuitWithoutRights
  SetErrorLevel ${EXIT_OTHER_MODE}
  Quit
FunctionEnd
Function un.QuitWithoutRights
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
  StrCpy $CurrentUserEntry 0
  ${If} $MultiUser.InstallMode == CurrentUser
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "DisplayVersion"
    ${If} $0 != ""
      ReadRegStr $1 HKLM "${SETTINGS_KEY}" "InstallDir"
      MessageBox MB_OK|MB_ICONSTOP "${APP_NAME} $0 已为所有用户安装在 $1。请以管理员身份运行安装程序，为所有用户升级它。$\r$\n$\r$\nVornik $0 is installed for all users in $1. Run the installer as an administrator to upgrade it for all users." /SD IDOK
      !insertmacro GIVE_UP ${EXIT_OTHER_MODE}
    ${EndIf}
  ${Else}
    ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "DisplayVersion"
    ${If} $0 != ""
      ${VersionCompare} "${VERSION}" $0 $2
      ${If} $2 == 2
        Push $0
        Call AskToDowngrade
      ${EndIf}
      ReadRegStr $1 HKCU "${SETTINGS_KEY}" "InstallDir"
      Push $1
      Call IsUsersOwnFolder
      Pop $2
      ${If} $1 == $INSTDIR
        ; Installed into the current user's folder: its files become this
        ; installation's, its entry goes.
        StrCpy $CurrentUserEntry 1
      ${ElseIf} $2 == 1
        StrCpy $CurrentUserEntry 1
        StrCpy $CurrentUserDir $1
      ${Else}
        DetailPrint "The current user's Vornik in $1 is not in their own folder of programs under its entry: it is left as it is"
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
    ${ElseIf} $MultiUser.InstallMode == CurrentUser
      Push $ReplacedDir
      Call IsUsersOwnFolder
      Pop $1
      ${If} $1 == 0
        DetailPrint "The earlier installation in $ReplacedDir is not in the user's own folder of programs under its entry: it is left as it is"
        StrCpy $ReplacedDir ""
      ${EndIf}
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
; Undoes SWAP, as far as it went: the file moved aside goes back, and a new
; file that replaced none goes. Adds the name to $R9 when the earlier file
; could not be put back, to $R8 when a new one could not be removed.
!macro PUT_BACK NAME
  ${If} ${FileExists} "$INSTDIR\${OLD_FILES}\${NAME}"
    ClearErrors
    Delete "$INSTDIR\${NAME}"
    ${IfNot} ${Errors}
      Rename "$INSTDIR\${OLD_FILES}\${NAME}" "$INSTDIR\${NAME}"
    ${EndIf}
    ${If} ${Errors}
      StrCpy $R9 "$R9 ${NAME}"
    ${EndIf}
  ${ElseIfNot} ${FileExists} "$INSTDIR\${NEW_FILES}\${NAME}"
    ClearErrors
    Delete "$INSTDIR\${NAME}"
    ${If} ${Errors}
      StrCpy $R8 "$R8 ${NAME}"
    ${EndIf}
  ${EndIf}
!macroend

; Adds a folder of what this installation replaced that is still there, on
; the stack as FOLDER and 1 or 0, to the list in $R9.
!macro NOTE_LEFT_OVER FOLDER
  Pop $0
  ${If} $0 == 1
    StrCpy $R9 "$R9$\r$\n${FOLDER}"
    DetailPrint "Could not remove everything from ${FOLDER}"
  ${EndIf}
!macroend

Section "-Install"
  StrCpy $FailureCode ${EXIT_WRITE_FAILED}
  StrCpy $Swapping 0
  StrCpy $RegistryWritten 0
  Call CheckInstallations
  !insertmacro WAIT_UNTIL_CLOSED $INSTDIR
  !insertmacro WAIT_UNTIL_CLOSED "$INSTDIR\${OLD_FILES}"
  !insertmacro WAIT_UNTIL_CLOSED $ReplacedDir
  !insertmacro WAIT_UNTIL_CLOSED $CurrentUserDir

  ; What a run that was stopped may have left beside the program goes
  ; first; if it cannot, nothing is changed.
  Push "$INSTDIR\${NEW_FILES}"
  Call RemoveWaitingFiles
  Pop $0
  Push "$INSTDIR\${OLD_FILES}"
  Call RemoveWaitingFiles
  Pop $1
  ${If} $0$1 != 00
    MessageBox MB_OK|MB_ICONSTOP "未能删除上次安装留在 $INSTDIR 中的 ${NEW_FILES} 或 ${OLD_FILES} 文件夹，没有做任何更改。$\r$\n$\r$\nThe ${NEW_FILES} or ${OLD_FILES} folder an earlier installation left in $INSTDIR could not be removed; nothing was changed." /SD IDOK
    !insertmacro GIVE_UP ${EXIT_WRITE_FAILED}
  ${EndIf}

  ; The new files beside the installed ones; a write that fails ends here
  ; (AllowSkipFiles off), and .onInstFailed removes them.
  ClearErrors
  CreateDirectory "$INSTDIR\${OLD_FILES}"
  SetOutPath "$INSTDIR\${NEW_FILES}"
  IfErrors failed
  !insertmacro PROGRAM_FILES UNPACK
  ClearErrors
  WriteUninstaller "$INSTDIR\${NEW_FILES}\uninstall.exe"
  IfErrors failed
  ${GetSize} "$INSTDIR\${NEW_FILES}" "/S=0K" $EstimatedSize $0 $1
  ${WordFind} "${VERSION}" "." "+1" $VersionMajor
  ${WordFind} "${VERSION}" "." "+2" $VersionMinor
  !insertmacro ENTRY_VALUES KEEP_EARLIER
  StrCpy $MenuExisted 0
  ${If} ${FileExists} "${MENU_PROGRAM}"
    StrCpy $MenuExisted 1
  ${EndIf}

  ; Then swapped in, one by one: renames in one folder, which do not fail
  ; for want of space.
  StrCpy $Swapping 1
  !insertmacro PROGRAM_FILES SWAP
  !insertmacro SWAP "uninstall.exe"
  SetOutPath "$INSTDIR"

  ClearErrors
  CreateDirectory "${MENU_FOLDER}"
  CreateShortCut "${MENU_PROGRAM}" "$INSTDIR\${APP_EXE}" "" "$INSTDIR\${APP_EXE}" 0
  CreateShortCut "${MENU_GUIDE}" "$INSTDIR\${GUIDE}"
  IfErrors failed
  StrCpy $RegistryWritten 1
  ClearErrors
  !insertmacro ENTRY_VALUES WRITE_VALUE
  IfErrors failed

  ; Vornik started from the replaced files while this ran: all of it goes
  ; back, as when it ran before.
  Push "$INSTDIR\${OLD_FILES}"
  Call RunsFrom
  Pop $0
  ${If} $0 == 1
    DetailPrint "Vornik was started from the files being replaced"
    StrCpy $FailureCode ${EXIT_RUNNING}
    Goto failed
  ${EndIf}

  ; All of it is in place: what it replaced goes now. What cannot go is
  ; named, and the exit code says so.
  StrCpy $R9 ""
  Push "$INSTDIR\${OLD_FILES}"
  Call RemoveWaitingFiles
  !insertmacro NOTE_LEFT_OVER "$INSTDIR\${OLD_FILES}"
  RMDir "$INSTDIR\${NEW_FILES}"
  Delete "${MENU_0_1_0}"
  ${If} ${FileExists} "${MENU_0_1_0}"
    Push 1
    !insertmacro NOTE_LEFT_OVER "${MENU_0_1_0}"
  ${EndIf}
  ${If} $ReplacedDir != ""
    Push $ReplacedDir
    Call RemoveProgramFiles
    !insertmacro NOTE_LEFT_OVER $ReplacedDir
  ${EndIf}
  ${If} $CurrentUserEntry == 1
    SetShellVarContext current
    Call RemoveMenuEntries
    !insertmacro NOTE_LEFT_OVER "$SMPROGRAMS\${APP_NAME}"
    SetShellVarContext all
    ${If} $CurrentUserDir != ""
      Push $CurrentUserDir
      Call RemoveProgramFiles
      !insertmacro NOTE_LEFT_OVER $CurrentUserDir
    ${EndIf}
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    DeleteRegKey HKCU "${SETTINGS_KEY}"
    ClearErrors
    ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "DisplayVersion"
    ${IfNot} ${Errors}
      Push 1
      !insertmacro NOTE_LEFT_OVER "HKCU\${UNINSTALL_KEY}"
    ${EndIf}
  ${EndIf}
  ${If} $R9 != ""
    MessageBox MB_OK|MB_ICONEXCLAMATION "${APP_NAME} ${VERSION} 已安装在 $INSTDIR，但它所替换的以下内容未能删除：$R9$\r$\n$\r$\nVornik ${VERSION} is installed in $INSTDIR, but what it replaces could not be removed from:$R9" /SD IDOK
    SetErrorLevel ${EXIT_LEFT_OVER}
  ${EndIf}
  Return

swapFailed:
  DetailPrint "A file could not be put in place in $INSTDIR"
failed:
  Abort
SectionEnd

; A step that failed: the installed files put back as they were, the Start
; menu entries and the registry's values too, and what was unpacked removed;
; the message says what could not be put back.
Function .onInstFailed
  StrCpy $R9 ""
  StrCpy $R8 ""
  ; Out of the folders to be removed.
  SetOutPath "$SYSDIR"
  ${If} $Swapping == 1
    !insertmacro PROGRAM_FILES PUT_BACK
    !insertmacro PUT_BACK "uninstall.exe"
  ${EndIf}
  ${If} $RegistryWritten == 1
    !insertmacro ENTRY_VALUES PUT_BACK_VALUE
    DeleteRegKey /ifempty SHCTX "${UNINSTALL_KEY}"
    DeleteRegKey /ifempty SHCTX "${SETTINGS_KEY}"
    StrCpy $1 0
    !insertmacro ENTRY_VALUES CHECK_EARLIER_VALUE
    ${If} $1 == 1
      StrCpy $R9 "$R9 ${UNINSTALL_KEY}"
    ${EndIf}
  ${EndIf}
  ${If} $Swapping == 1
  ${AndIf} $MenuExisted == 0
    Delete "${MENU_PROGRAM}"
    Delete "${MENU_GUIDE}"
    RMDir "${MENU_FOLDER}"
  ${EndIf}
  Push "$INSTDIR\${NEW_FILES}"
  Call RemoveWaitingFiles
  Pop $0
  ; The earlier files stay where they wait if one of them could not go back.
  ${If} $R9 == ""
    Push "$INSTDIR\${OLD_FILES}"
    Call RemoveWaitingFiles
    Pop $0
  ${EndIf}
  ; A folder of its own that this installation made is removed again.
  RMDir "$INSTDIR"
  ${If} $R9$R8 != ""
    StrCpy $FailureCode ${EXIT_WRITE_FAILED}
  ${EndIf}
  ${If} $R9 != ""
    MessageBox MB_OK|MB_ICONSTOP "安装失败，并且未能恢复原来的：$R9。原来的文件在 $INSTDIR\${OLD_FILES} 中。$\r$\n$\r$\nThe installation failed, and could not put back:$R9. The earlier files are in $INSTDIR\${OLD_FILES}." /SD IDOK
  ${ElseIf} $R8 != ""
    MessageBox MB_OK|MB_ICONSTOP "安装失败；原来的文件已恢复，但未能删除 $INSTDIR 中新写入的：$R8。$\r$\n$\r$\nThe installation failed; the earlier files are back, but these new ones could not be removed from $INSTDIR:$R8." /SD IDOK
  ${ElseIf} $FailureCode == ${EXIT_RUNNING}
    MessageBox MB_OK|MB_ICONSTOP "安装期间从 $INSTDIR 启动了 ${APP_NAME}，没有做任何更改。请关闭它，然后再次运行安装程序。$\r$\n$\r$\nVornik was started from $INSTDIR during the installation; nothing was changed. Close it, then run the installer again." /SD IDOK
  ${Else}
    MessageBox MB_OK|MB_ICONSTOP "未能写入 $INSTDIR、开始菜单或注册表，没有做任何更改。$\r$\n$\r$\nCould not write to $INSTDIR, the Start menu or the registry; nothing was changed." /SD IDOK
  ${EndIf}
  SetErrorLevel $FailureCode
FunctionEnd

; The installer may run with administrator rights; the program starts as the
; desktop's user, through the desktop's own Explorer.
Function RunAsDesktopUser
  Exec '"$WINDIR\explorer.exe" "$INSTDIR\${APP_EXE}"'
FunctionEnd

; The uninstaller. Run in its folder (UninstallString names it with _?=, so
; NSIS does not hand the work to a copy and return), it runs a copy of
; itself from a folder of its own and waits for its verdict, and ends with
; it: the copy, not running from the folder, can remove it whole. The copy
; reports success once every file but uninstall.exe is gone and, once this
; process has ended, removes uninstall.exe, the folder and then the entry.
; Both run with the same rights; where these are an administrator's, the
; copy's folder is one no ordinary user can change, and the verdict comes
; through an event that only this process and its copy hold: nothing a user
; may write decides what runs or what the exit code is.
Var DoneEvent
Var ParentProcess
Function un.onInit
  ${If} ${RunningX64}
    SetRegView 64
  ${EndIf}
  !insertmacro MULTIUSER_UNINIT
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/Done=" $DoneEvent
  ${GetOptions} $0 "/Parent=" $ParentProcess
  ${If} ${Errors}
    StrCpy $DoneEvent ""
    StrCpy $ParentProcess ""
    ${If} $EXEDIR == $INSTDIR
      Call un.RunCopyAndWait
    ${EndIf}
  ${EndIf}
  Push $INSTDIR
  Call un.WaitUntilClosed
  Pop $0
  ${If} $0 == 1
    Quit
  ${EndIf}
FunctionEnd

!define ERROR_ALREADY_EXISTS 183
!define SYNCHRONIZE 0x00100000
!define WAIT_OBJECT_0 0
; SYSTEM and the Administrators alone, inherited by what the folder holds;
; the owner, too, is the Administrators.
!define ADMINISTRATORS_ONLY "O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)"

Function un.RunCopyAndWait
  ; $1: the copy's folder; $9: its security attributes (none without
  ; administrator rights: the user's own temporary folder is theirs).
  StrCpy $9 0
  ${If} $MultiUser.Privileges == "Admin"
    System::Call 'advapi32::ConvertStringSecurityDescriptorToSecurityDescriptorW(w "${ADMINISTRATORS_ONLY}", i 1, *p .r2, p 0) i .r0'
    ${If} $0 == 0
      Goto failed
    ${EndIf}
    System::Call '*(i 12, p r2, i 0) p .r9'
    StrCpy $3 "$WINDIR\Temp"
  ${Else}
    StrCpy $3 "$TEMP"
  ${EndIf}
  ; A new folder, made by this process: a name someone made first is
  ; passed over, never reused.
  StrCpy $4 0
  ${Do}
    IntOp $4 $4 + 1
    StrCpy $1 "$3\vornik-uninstall-$4"
    System::Call 'kernel32::CreateDirectoryW(w r1, p r9) i .r0 ?e'
    Pop $5
    ${If} $0 != 0
      ${Break}
    ${EndIf}
    ${If} $5 != ${ERROR_ALREADY_EXISTS}
    ${OrIf} $4 >= 1000
      Goto failed
    ${EndIf}
  ${Loop}
  ; The folder as the current one cannot be renamed or removed meanwhile.
  SetOutPath $1
  System::Call 'kernel32::CopyFileW(w "$EXEPATH", w "$1\uninstall.exe", i 1) i .r0'
  ${If} $0 == 0
    Goto failed
  ${EndIf}
  ; The event the copy sets on success, and this process for the copy to
  ; wait on, both inherited by the copy alone.
  System::Call '*(i 12, p 0, i 1) p .r6'
  System::Call 'kernel32::CreateEventW(p r6, i 1, i 0, p 0) p .r7'
  System::Call 'kernel32::DuplicateHandle(p -1, p -1, p -1, *p .r8, i ${SYNCHRONIZE}, i 1, i 0) i .r0'
  System::Free $6
  ${If} $7 == 0
  ${OrIf} $0 == 0
    Goto failed
  ${EndIf}
  ${GetParameters} $0
  ; STARTUPINFO (68 bytes in a 32-bit program) and PROCESS_INFORMATION,
  ; zeroed.
  System::Alloc 68
  Pop $2
  System::Call '*$2(i 68)'
  System::Alloc 16
  Pop $3
  System::Call 'kernel32::CreateProcessW(p 0, w `"$1\uninstall.exe" $0 /Done=$7 /Parent=$8 _?=$INSTDIR`, p 0, p 0, i 1, i 0, p 0, p 0, p r2, p r3) i .r0'
  System::Call '*$3(p .r4, p .r5)'
  System::Free $2
  System::Free $3
  ${If} $0 == 0
    Goto failed
  ${EndIf}
  System::Call 'kernel32::CloseHandle(p r5)'
  ; The verdict: the event, or the copy's exit code when it ends first.
  System::Call '*(p r7, p r4) p .r2'
  System::Call 'kernel32::WaitForMultipleObjects(i 2, p r2, i 0, i -1) i .r0'
  System::Free $2
  ${If} $0 == ${WAIT_OBJECT_0}
    SetErrorLevel 0
  ${Else}
    System::Call 'kernel32::GetExitCodeProcess(p r4, *i .r0)'
    SetErrorLevel $0
  ${EndIf}
  System::Call 'kernel32::CloseHandle(p r4)'
  Quit
failed:
  SetErrorLevel ${EXIT_WRITE_FAILED}
  Quit
FunctionEnd

Section "Uninstall"
  Call un.RemoveMenuEntries
  Pop $0
  ${If} $0 == 1
    Goto failed
  ${EndIf}
  ; The program's files, and what an installation that was stopped left
  ; beside them.
  StrCpy $1 0
  StrCpy $0 $INSTDIR
  !insertmacro PROGRAM_FILES REMOVE_FILE
  Push "$INSTDIR\${NEW_FILES}"
  Call un.RemoveWaitingFiles
  Pop $0
  IntOp $1 $1 | $0
  Push "$INSTDIR\${OLD_FILES}"
  Call un.RemoveWaitingFiles
  Pop $0
  IntOp $1 $1 | $0
  ${If} $1 == 1
    Goto failed
  ${EndIf}
  ; Success, to the uninstaller that waits for it; then it is gone.
  ${If} $DoneEvent != ""
    System::Call 'kernel32::SetEvent(p $DoneEvent)'
    System::Call 'kernel32::WaitForSingleObject(p $ParentProcess, i 60000)'
  ${EndIf}
  SetOutPath "$EXEDIR"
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
  ; The copy and its folder go at the next start of Windows.
  ${If} $DoneEvent != ""
    System::Call 'kernel32::MoveFileExW(w "$EXEPATH", p 0, i 4)'
    System::Call 'kernel32::MoveFileExW(w "$EXEDIR", p 0, i 4)'
  ${EndIf}
  Return
failed:
  MessageBox MB_OK|MB_ICONSTOP "未能删除 $INSTDIR 中的所有文件；卸载项保留，可以再试。$\r$\n$\r$\nNot everything in $INSTDIR could be removed; the uninstall entry stays for another try." /SD IDOK
  SetErrorLevel ${EXIT_WRITE_FAILED}
  Abort
SectionEnd
