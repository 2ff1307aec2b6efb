; SPDX-FileCopyrightText: 2026 the trovik developers
;
; SPDX-License-Identifier: MIT

; The Windows installer: trovik for the current user, with no administrator
; rights. Built from the files `cmake --install` puts in a folder:
;
;   makensis -DVERSION=1.0.0 -DSTAGE=folder -DICON=trovik.ico -DUNINSTALLER=uninstall.exe \
;     -DEXPORT_UNINSTALLER -DOUTFILE=discarded.exe trovik.nsi
;   makensis -DVERSION=1.0.0 -DSTAGE=folder -DICON=trovik.ico -DUNINSTALLER=uninstall.exe \
;     -DOUTFILE=setup.exe trovik.nsi
;
; The first compile makes only the uninstaller, which the second packs as a
; file. An uninstaller that NSIS writes at install time carries the
; installer's version details, so that Properties and Task Manager would
; call it the setup; and changing them in it afterwards fails its integrity
; check, which covers all but its first 512 bytes.
;
; What it adds beside its own folder, each undone by the uninstaller and
; nothing else: the folder on the user's PATH, two Start menu entries, the
; entry under Settings > Apps and, as a component, the Wireshark reader in
; Wireshark's personal plugins folder with .avm files registered under
; Wireshark's own ProgID. What it found already there (the folder on PATH, a
; default for .avm, Wireshark's plugins folder) it leaves, and its
; uninstaller leaves it too.
;
; The Wireshark component is on where Windows records a Wireshark, off
; otherwise, silent installs included; /WIRESHARK puts it in regardless.

Unicode true
Target amd64-unicode
RequestExecutionLevel user
ManifestDPIAware true
SetCompressor /SOLID lzma
; Installed files get the time they were installed, so the installer holds no
; time of the build and the same sources give the same bytes.
SetDateSave off

!include MUI2.nsh
!include LogicLib.nsh
!include WordFunc.nsh
!include FileFunc.nsh
!include WinMessages.nsh
!include Sections.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\trovik"
!define CLASSES "Software\Classes"
; Wireshark's installer registers its capture files under this ProgID, whose
; open command starts Wireshark.exe wherever it was installed.
!define WIRESHARK_PROGID "wireshark-capture-file"
!define WIRESHARK_DATA "$APPDATA\Wireshark"
!define PLUGINS "${WIRESHARK_DATA}\plugins"
!define SHCNE_ASSOCCHANGED 0x08000000
; makensis's strings hold 1,024 characters; a longer PATH would be cut short
; when read, and writing it back would lose its end.
!define PATH_ROOM 1023

Name "trovik ${VERSION}"
; A file that cannot be written is never skipped: the install stops.
AllowSkipFiles off
OutFile "${OUTFILE}"
!ifdef EXPORT_UNINSTALLER
  ; Copied out as NSIS finishes it, checksum and all.
  !uninstfinalize 'cp "%1" "${UNINSTALLER}"' = 0
  !define DESCRIPTION "trovik ${VERSION} uninstaller"
!else
  !define DESCRIPTION "trovik ${VERSION} setup"
!endif
InstallDir "$LOCALAPPDATA\Programs\trovik"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "trovik ${VERSION}"
VIProductVersion "${VERSION}.0"

!define MUI_ABORTWARNING
!define MUI_ICON "${ICON}"
; trovik's own picture beside the welcome and finish pages, not NSIS's.
!define MUI_WELCOMEFINISHPAGE_BITMAP "${SIDE}"
; Also where no uninstaller is made: NSIS fits the installer's icon to
; the uninstaller's, which would otherwise be NSIS's own.
!define MUI_UNICON "${ICON}"
; MIT asks nothing to be accepted: the licence is shown, and Next goes on.
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!define MUI_PAGE_HEADER_TEXT "$(LicenceHeader)"
!define MUI_PAGE_HEADER_SUBTEXT "$(LicenceSubheader)"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "$(LicenceBottom)"
!define MUI_LICENSEPAGE_TEXT_TOP "$(LicenceTop)"
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "$(OpenPage)"
!define MUI_FINISHPAGE_RUN_FUNCTION OpenPage
!define MUI_FINISHPAGE_RUN_NOTCHECKED
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!ifdef EXPORT_UNINSTALLER
  !insertmacro MUI_UNPAGE_CONFIRM
  !insertmacro MUI_UNPAGE_INSTFILES
!endif
!insertmacro MUI_LANGUAGE "English"
; Every other language the installer speaks, and its texts, from po/.
!include "${TRANSLATIONS}"
!include "${__FILEDIR__}\texts.nsh"

; Version details as trovik.exe has them, in English.
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "trovik"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "${DESCRIPTION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "the trovik developers"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "Copyright (c) 2026 the trovik developers. MIT licence."

Var ReaderDescription

; Sets $0 to 1 where Windows records a Wireshark, for the machine or the
; user: the path its installer registers, its Apps entry, or the ProgID
; its capture files open with. Else 0.
Function FindWireshark
  StrCpy $0 1
  ReadRegStr $1 HKLM "Software\Microsoft\Windows\CurrentVersion\App Paths\Wireshark.exe" ""
  StrCmp $1 "" 0 found
  ReadRegStr $1 HKCU "Software\Microsoft\Windows\CurrentVersion\App Paths\Wireshark.exe" ""
  StrCmp $1 "" 0 found
  ReadRegStr $1 HKLM "Software\Microsoft\Windows\CurrentVersion\Uninstall\Wireshark" "DisplayName"
  StrCmp $1 "" 0 found
  ReadRegStr $1 HKCU "Software\Microsoft\Windows\CurrentVersion\Uninstall\Wireshark" "DisplayName"
  StrCmp $1 "" 0 found
  ; HKCR merges the user's classes with the machine's.
  ReadRegStr $1 HKCR "${WIRESHARK_PROGID}\shell\open\command" ""
  StrCmp $1 "" 0 found
  StrCpy $0 0
  found:
FunctionEnd

; An earlier install, of this version or another, is uninstalled in its own
; way first, so that one install with one Apps entry remains.
Function RemovePrevious
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
  ${AndIf} ${FileExists} "$0\uninstall.exe"
    ; _?= runs the uninstaller in place, so that it can be waited for.
    ExecWait '"$0\uninstall.exe" /S _?=$0'
    Delete "$0\uninstall.exe"
    RMDir "$0"
  ${EndIf}
FunctionEnd

; Sets $1 to 1 if the user has a PATH of their own, else to 0.
Function UserPathExists
  StrCpy $2 0
  ${Do}
    EnumRegValue $3 HKCU "Environment" $2
    ${If} $3 == ""
      StrCpy $1 0
      Return
    ${EndIf}
    ${If} $3 == "Path"
      StrCpy $1 1
      Return
    ${EndIf}
    IntOp $2 $2 + 1
  ${Loop}
FunctionEnd

Function AddToPath
  ClearErrors
  ReadRegStr $0 HKCU "Environment" "Path"
  ${If} ${Errors}
    ; No PATH of the user's own, or one too long to be read whole: that one
    ; is never written back.
    Call UserPathExists
    StrCpy $0 ""
  ${Else}
    StrLen $1 "$0;$INSTDIR"
    IntOp $1 $1 / ${PATH_ROOM}
  ${EndIf}
  ${If} $1 != 0
    MessageBox MB_OK|MB_ICONEXCLAMATION "$(PathTooLong)" /SD IDOK
    DetailPrint "$(PathTooLong)"
    Return
  ${EndIf}
  ${If} $0 == ""
    StrCpy $1 "$INSTDIR"
  ${Else}
    ${WordAdd} "$0" ";" "+$INSTDIR" $1
  ${EndIf}
  ; Already there (compared as Windows compares paths, ignoring case): then
  ; it is the user's, and stays on uninstall.
  ${If} $1 == $0
    Return
  ${EndIf}
  WriteRegExpandStr HKCU "Environment" "Path" "$1"
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "AddedToPath" 1
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
FunctionEnd

!ifdef EXPORT_UNINSTALLER
Function un.RemoveFromPath
  ReadRegDWORD $0 HKCU "${UNINSTALL_KEY}" "AddedToPath"
  ${If} $0 != 1
    Return
  ${EndIf}
  ; Gone, or grown too long to be read whole since: left as it is.
  ClearErrors
  ReadRegStr $0 HKCU "Environment" "Path"
  ${If} ${Errors}
    Return
  ${EndIf}
  ${un.WordAdd} "$0" ";" "-$INSTDIR" $1
  ${If} $1 == ""
    DeleteRegValue HKCU "Environment" "Path"
  ${Else}
    WriteRegExpandStr HKCU "Environment" "Path" "$1"
  ${EndIf}
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
FunctionEnd
!endif

Function OpenPage
  ExecShell "open" "$INSTDIR\convert.html"
FunctionEnd

Section "$(CoreName)" SecCore
  SectionIn RO
  ; A folder that cannot be written ends the install before anything has
  ; changed, an earlier install included; a silent install would otherwise
  ; go on past every write that failed, and report success. Abort makes
  ; the exit status 2.
  ClearErrors
  CreateDirectory "$INSTDIR"
  FileOpen $0 "$INSTDIR\trovik-write-test.tmp" w
  ${If} ${Errors}
    MessageBox MB_OK|MB_ICONSTOP "$(CannotWrite)" /SD IDOK
    Abort "$(CannotWrite)"
  ${EndIf}
  FileClose $0
  Delete "$INSTDIR\trovik-write-test.tmp"
  Call RemovePrevious
  SetOutPath "$INSTDIR"
  File "${STAGE}\trovik.exe"
  File "${STAGE}\trovik-share.exe"
  File "${STAGE}\convert.html"
  File "${STAGE}\trovik.html"
  File "${STAGE}\trovik-share.html"
  File "${STAGE}\README.txt"
  File "${STAGE}\LICENSE.txt"
  File "${STAGE}\THIRD-PARTY.txt"
  File "${STAGE}\example.avm"
  File "${STAGE}\trovik.lua"
!ifdef EXPORT_UNINSTALLER
  WriteUninstaller "$INSTDIR\uninstall.exe"
!else
  File "/oname=uninstall.exe" "${UNINSTALLER}"
!endif

  ; trovik's own icon and a description, where the page and the manual
  ; would show the browser's.
  CreateShortcut "$SMPROGRAMS\trovik.lnk" "$INSTDIR\convert.html" "" "$INSTDIR\trovik.exe" 0 \
    SW_SHOWNORMAL "" "$(PageComment)"
  CreateShortcut "$SMPROGRAMS\$(Manual).lnk" "$INSTDIR\trovik.html" "" "$INSTDIR\trovik.exe" 0 \
    SW_SHOWNORMAL "" "$(ManualComment)"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "ManualShortcut" "$SMPROGRAMS\$(Manual).lnk"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "trovik"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\trovik.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "the trovik developers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0

  Call AddToPath
SectionEnd

Section "$(ReaderName)" SecReader
  ; Folders it makes, it removes again, once they are empty.
  ${IfNot} ${FileExists} "${WIRESHARK_DATA}\*.*"
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "MadeWiresharkFolder" 1
  ${EndIf}
  ${IfNot} ${FileExists} "${PLUGINS}\*.*"
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "MadePluginsFolder" 1
  ${EndIf}
  SetOutPath "${PLUGINS}"
  File "${STAGE}\trovik.lua"
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "WiresharkReader" 1

  WriteRegStr HKCU "${CLASSES}\.avm\OpenWithProgids" "${WIRESHARK_PROGID}" ""
  ; A program the user or the machine has for .avm stays theirs. Each key is
  ; read itself: Windows merges them in HKCR, Wine does not.
  ReadRegStr $0 HKCU "${CLASSES}\.avm" ""
  ReadRegStr $1 HKLM "${CLASSES}\.avm" ""
  ${If} $0 == ""
  ${AndIf} $1 == ""
    WriteRegStr HKCU "${CLASSES}\.avm" "" "${WIRESHARK_PROGID}"
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "AvmDefault" 1
  ${EndIf}
  System::Call 'shell32::SHChangeNotify(i ${SHCNE_ASSOCCHANGED}, i 0, p 0, p 0)'
SectionEnd

; The Wireshark plugin is chosen where Wireshark is installed, or, where
; trovik is installed already, as it was chosen then; /WIRESHARK and
; /NOWIRESHARK choose for a silent install.
Function .onInit
  StrCpy $ReaderDescription "$(ReaderText)"
  Call FindWireshark
  StrCpy $4 $0
  ${If} $0 == 0
    StrCpy $ReaderDescription "$(ReaderTextMissing)"
  ${EndIf}
  ReadRegStr $1 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $1 != ""
    ReadRegDWORD $4 HKCU "${UNINSTALL_KEY}" "WiresharkReader"
  ${EndIf}
  ${GetParameters} $1
  ; NSIS takes /D= only unquoted and last; one in quotes, as PowerShell
  ; users write it, would be passed over for the default folder.
  ClearErrors
  ${WordFind} "$1" '"/D=' "E+1{" $2
  ${IfNot} ${Errors}
    MessageBox MB_OK|MB_ICONSTOP "$(QuotedFolder)" /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}
  ClearErrors
  ${GetOptions} $1 "/WIRESHARK" $2
  ${IfNot} ${Errors}
    StrCpy $4 1
  ${EndIf}
  ClearErrors
  ${GetOptions} $1 "/NOWIRESHARK" $2
  ${IfNot} ${Errors}
    StrCpy $4 0
  ${EndIf}
  ${If} $4 != 1
    !insertmacro UnselectSection ${SecReader}
  ${EndIf}
FunctionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecCore} "$(CoreText)"
  !insertmacro MUI_DESCRIPTION_TEXT ${SecReader} $ReaderDescription
!insertmacro MUI_FUNCTION_DESCRIPTION_END

!ifdef EXPORT_UNINSTALLER
Section "Uninstall"
  Delete "$INSTDIR\trovik.exe"
  Delete "$INSTDIR\trovik-share.exe"
  Delete "$INSTDIR\convert.html"
  Delete "$INSTDIR\trovik.html"
  Delete "$INSTDIR\trovik-share.html"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\THIRD-PARTY.txt"
  Delete "$INSTDIR\example.avm"
  Delete "$INSTDIR\trovik.lua"
  Delete "$INSTDIR\uninstall.exe"
  ; Only if empty: whatever the user put there stays. The per-user programs
  ; folder is Windows' own, made by the first installer that uses it.
  RMDir "$INSTDIR"
  RMDir "$LOCALAPPDATA\Programs"

  Delete "$SMPROGRAMS\trovik.lnk"
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "ManualShortcut"
  ${If} $0 != ""
    Delete "$0"
  ${EndIf}

  Call un.RemoveFromPath

  ; The plugins folder is Wireshark's, and stays with whatever else is in
  ; it; made by the installer and left empty, it goes, and its parent too.
  ReadRegDWORD $0 HKCU "${UNINSTALL_KEY}" "WiresharkReader"
  ${If} $0 == 1
    Delete "${PLUGINS}\trovik.lua"
  ${EndIf}
  ReadRegDWORD $0 HKCU "${UNINSTALL_KEY}" "MadePluginsFolder"
  ${If} $0 == 1
    RMDir "${PLUGINS}"
  ${EndIf}
  ReadRegDWORD $0 HKCU "${UNINSTALL_KEY}" "MadeWiresharkFolder"
  ${If} $0 == 1
    RMDir "${WIRESHARK_DATA}"
  ${EndIf}

  DeleteRegValue HKCU "${CLASSES}\.avm\OpenWithProgids" "${WIRESHARK_PROGID}"
  ReadRegDWORD $0 HKCU "${UNINSTALL_KEY}" "AvmDefault"
  ReadRegStr $1 HKCU "${CLASSES}\.avm" ""
  ${If} $0 == 1
  ${AndIf} $1 == "${WIRESHARK_PROGID}"
    DeleteRegValue HKCU "${CLASSES}\.avm" ""
  ${EndIf}
  DeleteRegKey /ifnosubkeys /ifnovalues HKCU "${CLASSES}\.avm\OpenWithProgids"
  DeleteRegKey /ifnosubkeys /ifnovalues HKCU "${CLASSES}\.avm"
  System::Call 'shell32::SHChangeNotify(i ${SHCNE_ASSOCCHANGED}, i 0, p 0, p 0)'

  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
!endif
