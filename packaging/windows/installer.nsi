; SPDX-FileCopyrightText: 2026 The Vornik developers
; SPDX-License-Identifier: GPL-3.0-or-later
; The Vornik installer, one for every Windows from 7 SP1 on: on 64-bit
; Windows it installs the 64-bit program into the 64-bit Program Files, on
; 32-bit Windows the 32-bit program into the only one. It installs for all
; users (with administrator rights) or for the current user alone; /AllUsers
; and /CurrentUser choose on the command line and /S installs silently. The
; pages speak the Windows display language where NSIS has it, Simplified
; Chinese among them, and first show the program's licence. A 32-bit
; installer, so that it runs on both, Unicode, using the 64-bit registry
; where the system is 64-bit. It refuses, with exit code 3, a Windows older
; than 7 SP1, and with exit code 4 a processor without SSE2, which the
; program's arithmetic needs; either way it installs nothing.
; scripts/helpers/windows-installer.sh makes it: makensis with
; -DVERSION=, -DPROGRAM64= and -DPROGRAM32= (folders that each hold
; vornik.exe, LICENSE.txt and THIRD-PARTY-NOTICES.txt), -DICON= and
; -DOUTFILE=.
Unicode true
ManifestDPIAware true
ManifestSupportedOS all

!define APP_NAME "Vornik程序"
!define APP_EXE "vornik.exe"
!define INSTALL_FOLDER "Vornik"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${INSTALL_FOLDER}"
!define SETTINGS_KEY "Software\${INSTALL_FOLDER}"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
; $PROGRAMFILES64 is the 64-bit Program Files on 64-bit Windows and the
; only one on 32-bit Windows: where each program belongs.
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "${INSTALL_FOLDER}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${SETTINGS_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallMode"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${SETTINGS_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallDir"
!include MultiUser.nsh
!include MUI2.nsh
!include WinVer.nsh
!include x64.nsh

Name "${APP_NAME}"
OutFile "${OUTFILE}"
SetCompressor /SOLID lzma
BrandingText "${APP_NAME} ${VERSION}"
; The files keep the times they were staged with (the commit's).
SetDateSave on

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\${APP_EXE}"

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

; PF_XMMI64_INSTRUCTIONS_AVAILABLE: the processor has SSE2. The tests set
; VORNIK_SETUP_ASSUME_NO_SSE2 to see the refusal, which no processor wine
; runs on would show.
!define PF_XMMI64_INSTRUCTIONS_AVAILABLE 10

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
    SetErrorLevel 4
    Quit
  ${EndIf}
  ${If} ${RunningX64}
    SetRegView 64
  ${EndIf}
  !insertmacro MULTIUSER_INIT
  Return
tooOld:
  MessageBox MB_OK|MB_ICONSTOP "${APP_NAME} 需要 Windows 7 SP1 或更高版本。$\r$\n${APP_NAME} needs Windows 7 SP1 or later." /SD IDOK
  SetErrorLevel 3
  Quit
FunctionEnd

Function un.onInit
  ${If} ${RunningX64}
    SetRegView 64
  ${EndIf}
  !insertmacro MULTIUSER_UNINIT
FunctionEnd

Section "-Install"
  SetOutPath "$INSTDIR"
  ; One by one, in a fixed order: the same files make the same installer.
  ${If} ${RunningX64}
    File "${PROGRAM64}\LICENSE.txt"
    File "${PROGRAM64}\THIRD-PARTY-NOTICES.txt"
    File "${PROGRAM64}\vornik.exe"
  ${Else}
    File "${PROGRAM32}\LICENSE.txt"
    File "${PROGRAM32}\THIRD-PARTY-NOTICES.txt"
    File "${PROGRAM32}\vornik.exe"
  ${EndIf}
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortCut "$SMPROGRAMS\${APP_NAME}.lnk" "$INSTDIR\${APP_EXE}" "" "$INSTDIR\${APP_EXE}" 0

  WriteRegStr SHCTX "${SETTINGS_KEY}" "InstallMode" $MultiUser.InstallMode
  WriteRegStr SHCTX "${SETTINGS_KEY}" "InstallDir" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${APP_NAME}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$\"$INSTDIR\${APP_EXE}$\""
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "The Vornik developers"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" \
    "$\"$INSTDIR\uninstall.exe$\" /$MultiUser.InstallMode"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" \
    "$\"$INSTDIR\uninstall.exe$\" /$MultiUser.InstallMode /S"
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\${APP_NAME}.lnk"
  Delete "$INSTDIR\vornik.exe"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\THIRD-PARTY-NOTICES.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  DeleteRegKey SHCTX "${SETTINGS_KEY}"
SectionEnd
