; SPDX-FileCopyrightText: 2026 the trovik developers
;
; SPDX-License-Identifier: MIT

; The Windows installer: trovik for the current user, with no administrator
; rights, or, with them, for every user of the computer (/ALLUSERS, or the
; install mode page an administrator sees). Built from the files
; `cmake --install` puts in a folder:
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
; nothing else: the folder on the PATH, two Start menu entries, the entry
; under Settings > Apps and, as a component, the Wireshark reader in
; Wireshark's plugins folder with .avm files registered under Wireshark's
; own ProgID. For the current user these are the user's own (HKCU, the
; personal plugins folder); for every user, the machine's (HKLM through
; SHCTX, the machine's PATH, the all-users Start menu, the plugins folder
; in Wireshark's program folder). Each kind finds, replaces and removes
; only its own, and leaves an install of the other kind alone. What it
; found already there (the folder on PATH, a default for .avm, Wireshark's
; plugins folder) it leaves, and its uninstaller leaves it too.
;
; The Wireshark component follows Wireshark (on where Windows records one)
; until someone chooses: /WIRESHARK, /NOWIRESHARK, or the component ticked
; or unticked in the wizard against what it showed. That choice is kept and
; followed by every later install of the same kind.
;
; One install at a time: an install of the other kind found (the Apps
; entry under the other root, its uninstaller in place) refuses the install,
; which would put trovik twice on the PATH, in the Start menu and in Apps;
; the wizard says which way leads on. Another user's own install is out of
; sight: their HKCU is not loaded.
;
; The command line is read once, by the installer itself (ParseCommandLine),
; and nothing else decides the folder: NSIS's own reading of /D= puts back
; the default, here none, for a folder it does not take (in quotes, not
; absolute), so $INSTDIR would be "" and trovik would land in the root of
; the drive.
;
; Exit statuses: 0 installed; 1 cancelled; 2 nothing was changed (a switch
; it does not know, /? for the usage, /D= not last, quoted or not a full
; path, /ALLUSERS without administrator rights, a log or a folder it cannot
; write); 3 installed, but not put on the PATH (too long to be extended
; safely); 4 nothing was changed: trovik is installed as the other kind (for
; every user, or for the current user alone).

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
!include nsDialogs.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\trovik"
; The PATH's key, the user's under HKCU and the machine's under HKLM.
!define USER_ENVIRONMENT "Environment"
!define MACHINE_ENVIRONMENT "SYSTEM\CurrentControlSet\Control\Session Manager\Environment"
!define CLASSES "Software\Classes"
; Wireshark's installer registers its capture files under this ProgID, whose
; open command starts Wireshark.exe wherever it was installed.
!define WIRESHARK_PROGID "wireshark-capture-file"
!define WIRESHARK_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Wireshark"
!define WIRESHARK_PATH_KEY "Software\Microsoft\Windows\CurrentVersion\App Paths\Wireshark.exe"
!define SHCNE_ASSOCCHANGED 0x08000000
; makensis's strings hold 1,024 characters; a longer PATH would be cut short
; when read, and writing it back would lose its end.
!define PATH_ROOM 1023
; Every refusal that changes nothing ends with this status, and a partial
; install, trovik in place but not on the PATH, with the other.
!define NOTHING_CHANGED 2
!define NOT_ON_PATH 3
; A refusal that changes nothing either, for an install of the other kind.
!define OTHER_KIND_INSTALLED 4
; The uninstaller's name, as the installer puts it and the Apps entry runs it.
!define UNINSTALL_EXE "uninstall.exe"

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
; No InstallDir: the folder depends on the install mode, and on where the
; earlier install of that mode went (SetMode); an $INSTDIR already set in
; .onInit can only have come from /D=.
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
; Shown only to an administrator (ModePage).
Page custom ModePage ModePageLeave
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "$(OpenPage)"
!define MUI_FINISHPAGE_RUN_FUNCTION OpenPage
!define MUI_FINISHPAGE_RUN_NOTCHECKED
!insertmacro MUI_PAGE_COMPONENTS
; A folder it cannot write keeps the user on this page.
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE FolderPageLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!ifdef EXPORT_UNINSTALLER
  !insertmacro MUI_UNPAGE_CONFIRM
  !insertmacro MUI_UNPAGE_INSTFILES
!endif
; The install mode page's texts as NSIS's MultiUser.nsh has them, in every
; language NSIS speaks.
!define MULTIUSER_INSTALLMODEPAGE
!insertmacro MUI_LANGUAGE "English"
; Every other language the installer speaks, and its texts, from po/.
!include "${TRANSLATIONS}"
!include "${__FILEDIR__}\texts.nsh"
!include "${__FILEDIR__}\open_with.nsh"

; Version details as trovik.exe has them, in English.
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "trovik"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "${DESCRIPTION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "the trovik developers"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "Copyright (c) 2026 the trovik developers. MIT licence."

Var ReaderDescription
; 1 for every user of the computer, 0 for the current user.
Var AllUsers
; The key of the PATH this mode extends, under SHCTX.
Var EnvironmentKey
; The file /LOG= names, made absolute, or "".
Var LogFile
; The command line as given, and what the installer read from it: the
; file /LOG= names (1 in LogGiven where it is there at all), the folder
; /D= names (1 in FolderGiven), and why it is refused ("" where it is
; not), UsageAsked 1 where the usage was asked for or is to go with that.
Var CommandLine
Var LogGiven
Var LogName
Var FolderGiven
Var Folder
Var Refusal
Var UsageAsked
; The word of the command line a refusal names, for its text.
Var BadWord
; When the run started, for the log: 2026-01-31 14:05:09, local time.
Var StartTime
; 1 where Windows records a Wireshark (FindWireshark).
Var WiresharkFound
; For the texts that name them: the folder of an install of the other kind,
; of the earlier install this one replaces, of the Wireshark plugin; why
; the plugin is in or out.
Var OtherFolder
Var PreviousFolder
Var ReaderFolder
Var ReaderReason
; The Wireshark component as /WIRESHARK or /NOWIRESHARK chose it (1 or 0),
; as the earlier install of this mode recorded a choice, and as the
; components page first showed it; "" where there is none.
Var ReaderSwitch
Var RecordedChoice
Var ReaderDefault
Var ModeMeButton
Var ModeAllButton

; Adds a line to the install's details and to the log /LOG= names: UTF-16
; with a byte order mark, as Notepad, type and PowerShell read it in any
; language. (NSIS's own LogSet needs a build of NSIS with logging.)
!macro LogFunction un
Function ${un}LogLine
  Exch $0
  Push $1
  DetailPrint "$0"
  ${If} $LogFile != ""
    ClearErrors
    FileOpen $1 "$LogFile" a
    FileSeek $1 0 END
    FileWriteUTF16LE /BOM $1 "$0$\r$\n"
    FileClose $1
  ${EndIf}
  Pop $1
  Pop $0
FunctionEnd

; Sets $0 to 1 where the installer runs with administrator rights (an
; elevated administrator, or SYSTEM), else to 0.
Function ${un}IsAdmin
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 == "Admin"
    StrCpy $0 1
  ${Else}
    StrCpy $0 0
  ${EndIf}
FunctionEnd

; Ends the run before anything has changed, saying why: a window unless
; silent, the log in any case. Takes the text and then the status from the
; stack, the status pushed last.
Function ${un}RefuseWith
  Exch $1
  Exch
  Exch $0
  MessageBox MB_OK|MB_ICONSTOP "$0" /SD IDOK
  Push $0
  Call ${un}LogLine
  SetErrorLevel $1
  Quit
FunctionEnd

Function ${un}Refuse
  Push ${NOTHING_CHANGED}
  Call ${un}RefuseWith
FunctionEnd

; Sets $LogFile to the file named in $1, refusing one it cannot write.
Function ${un}OpenLog
  ; Made absolute while the folder it is relative to is still the one
  ; the run started in: SetOutPath changes it.
  System::Call 'kernel32::GetFullPathNameW(w r1, i ${NSIS_MAX_STRLEN}, w .r2, p 0) i .r3'
  ${If} $3 == 0
    StrCpy $2 "$1"
  ${EndIf}
  ClearErrors
  FileOpen $3 "$2" a
  ${If} ${Errors}
    Push "$(CannotLog)"
    Call ${un}Refuse
  ${EndIf}
  FileClose $3
  StrCpy $LogFile "$2"
FunctionEnd
!macroend
!insertmacro LogFunction ""
!ifdef EXPORT_UNINSTALLER
  !insertmacro LogFunction "un."

; Sets $LogFile from /LOG= on the uninstaller's command line, before _?=,
; which NSIS cuts off.
Function un.LogOption
  ${un.GetParameters} $0
  ClearErrors
  ${un.GetOptions} "$0" "/LOG=" $1
  ${IfNot} ${Errors}
    Call un.OpenLog
  ${EndIf}
FunctionEnd
!endif
!macro Log text
  Push "${text}"
  !ifdef __UNINSTALL__
    Call un.LogLine
  !else
    Call LogLine
  !endif
!macroend
!define Log "!insertmacro Log"

; Sets $0 to 1 where Windows records a Wireshark, for the machine or the
; user: the path its installer registers, its Apps entry, or the ProgID
; its capture files open with. Else 0.
Function FindWireshark
  StrCpy $0 1
  ReadRegStr $1 HKLM "${WIRESHARK_PATH_KEY}" ""
  StrCmp $1 "" 0 found
  ReadRegStr $1 HKCU "${WIRESHARK_PATH_KEY}" ""
  StrCmp $1 "" 0 found
  ReadRegStr $1 HKLM "${WIRESHARK_KEY}" "DisplayName"
  StrCmp $1 "" 0 found
  ReadRegStr $1 HKCU "${WIRESHARK_KEY}" "DisplayName"
  StrCmp $1 "" 0 found
  ; HKCR merges the user's classes with the machine's.
  ReadRegStr $1 HKCR "${WIRESHARK_PROGID}\shell\open\command" ""
  StrCmp $1 "" 0 found
  StrCpy $0 0
  found:
FunctionEnd

; An earlier install of this mode, of this version or another, is
; uninstalled in its own way first, so that one install with one Apps
; entry remains; an install of the other mode is left alone.
Function RemovePrevious
  ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
  ${AndIf} ${FileExists} "$0\${UNINSTALL_EXE}"
    ; _?= runs the uninstaller in place, so that it can be waited for; an
    ; earlier version's leaves itself behind.
    ExecWait '"$0\${UNINSTALL_EXE}" /S _?=$0'
    Delete "$0\${UNINSTALL_EXE}"
    RMDir "$0"
    StrCpy $PreviousFolder $0
    ${Log} "$(LogReplaced)"
  ${EndIf}
FunctionEnd

; Sets $1 to 1 if this mode's environment has a PATH, else to 0.
Function PathExists
  StrCpy $2 0
  ${Do}
    EnumRegValue $3 SHCTX "$EnvironmentKey" $2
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
  ReadRegStr $0 SHCTX "$EnvironmentKey" "Path"
  ${If} ${Errors}
    ; No PATH of this mode's own, or one too long to be read whole: that one
    ; is never written back.
    Call PathExists
    StrCpy $0 ""
  ${Else}
    StrLen $1 "$0;$INSTDIR"
    IntOp $1 $1 / ${PATH_ROOM}
  ${EndIf}
  ${If} $1 != 0
    ; Installed all the same, and said so, with a status of its own.
    ${If} $AllUsers == 1
      StrCpy $1 "$(MachinePathTooLong)"
    ${Else}
      StrCpy $1 "$(PathTooLong)"
    ${EndIf}
    MessageBox MB_OK|MB_ICONEXCLAMATION "$1" /SD IDOK
    ${Log} "$1"
    SetErrorLevel ${NOT_ON_PATH}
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
    ${Log} "$(LogPathHad)"
    Return
  ${EndIf}
  WriteRegExpandStr SHCTX "$EnvironmentKey" "Path" "$1"
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "AddedToPath" 1
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
  ${If} $AllUsers == 1
    ${Log} "$(LogMachinePathAdded)"
  ${Else}
    ${Log} "$(LogPathAdded)"
  ${EndIf}
FunctionEnd

; Sets $0 to the folder the reader goes in. For the current user, Wireshark's
; personal Lua plugins folder. For every user, its global one, "plugins" in
; the folder Wireshark runs from (Help > About > Folders, "Global Lua
; Plugins"), found where Wireshark's installer records it for the machine;
; where there is no Wireshark yet, the folder its installer proposes, where
; a Wireshark installed later with its defaults finds the reader, as the
; personal folder waits for one. (Wireshark loads Lua plugins for every
; user from nowhere else: the personal folder is each user's.)
Function FindReaderFolder
  ${If} $AllUsers != 1
    StrCpy $0 "$APPDATA\Wireshark\plugins"
    Return
  ${EndIf}
  ReadRegStr $0 HKLM "${WIRESHARK_PATH_KEY}" ""
  ${If} $0 != ""
    ; The program's path, in quotes or not.
    ${WordReplace} "$0" '"' "" "+" $0
    ${GetParent} "$0" $0
  ${Else}
    ReadRegStr $0 HKLM "${WIRESHARK_KEY}" "InstallLocation"
  ${EndIf}
  ${If} $0 == ""
    StrCpy $0 "$PROGRAMFILES64\Wireshark"
  ${EndIf}
  StrCpy $0 "$0\plugins"
FunctionEnd

!ifdef EXPORT_UNINSTALLER
Function un.RemoveFromPath
  ReadRegDWORD $0 SHCTX "${UNINSTALL_KEY}" "AddedToPath"
  ${If} $0 != 1
    Return
  ${EndIf}
  ; Gone, or grown too long to be read whole since: left as it is.
  ClearErrors
  ReadRegStr $0 SHCTX "$EnvironmentKey" "Path"
  ${If} ${Errors}
    Return
  ${EndIf}
  ${un.WordAdd} "$0" ";" "-$INSTDIR" $1
  ${If} $1 == ""
    DeleteRegValue SHCTX "$EnvironmentKey" "Path"
  ${Else}
    WriteRegExpandStr SHCTX "$EnvironmentKey" "Path" "$1"
  ${EndIf}
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
FunctionEnd

; Run in place (_?=, as the Apps entry runs it, so that whoever runs it
; can wait for the uninstall to be done), the uninstaller is still in the
; folder when all else has gone. Windows lets a running program be renamed
; on its volume: it moves into a folder of Temp, as NSIS's own copy of it
; does, and the folder can go. Wine will not rename a running program, but
; will move the folder that holds it, which holds nothing else by now
; (whatever the user put there stays, and so does the folder then). On
; another volume than Temp, neither works: both go at the next restart.
Function un.RemoveSelf
  ${IfNot} ${FileExists} "$INSTDIR\${UNINSTALL_EXE}"
    RMDir "$INSTDIR"
    Return
  ${EndIf}
  StrCpy $1 0
  ${Do}
    IntOp $1 $1 + 1
  ${LoopWhile} ${FileExists} "$TEMP\~nsu$1.tmp"
  StrCpy $1 "$TEMP\~nsu$1.tmp"
  ClearErrors
  CreateDirectory "$1"
  Rename "$INSTDIR\${UNINSTALL_EXE}" "$1\Un.exe"
  ${IfNot} ${Errors}
    RMDir "$INSTDIR"
    Return
  ${EndIf}
  RMDir "$1"
  ; Only the uninstaller left?
  FindFirst $2 $3 "$INSTDIR\*.*"
  StrCpy $4 0
  ${DoWhile} $3 != ""
    ${If} $3 != "."
    ${AndIf} $3 != ".."
    ${AndIf} $3 != "${UNINSTALL_EXE}"
      StrCpy $4 1
    ${EndIf}
    FindNext $2 $3
  ${Loop}
  FindClose $2
  ${If} $4 == 0
    ClearErrors
    Rename "$INSTDIR" "$1"
    ${IfNot} ${Errors}
      Return
    ${EndIf}
  ${EndIf}
  Delete /REBOOTOK "$INSTDIR\${UNINSTALL_EXE}"
  RMDir /REBOOTOK "$INSTDIR"
FunctionEnd
!endif

; Keeps the first reason to refuse the command line: TEXT, a LangString
; that may name WORD (the word of the command line it is about).
!macro RefuseCommandLine text word
  ${If} $Refusal == ""
    StrCpy $BadWord "${word}"
    StrCpy $Refusal "${text}"
  ${EndIf}
!macroend
!define RefuseCommandLine "!insertmacro RefuseCommandLine"

; Reads the command line as given, the one reading of it that counts. NSIS's
; own copy ends before /D=, which takes the rest of the line, and NSIS drops
; the '/' of whatever follows it and sees no /S there. '/' cannot be in a
; Windows path, so a word starting with one after /D= is a switch, and /D=
; was not last. A word after /LOG= is the log's, as GetOptions reads it, up
; to the next switch. Nothing here changes anything but what the run does:
; /S anywhere on the line keeps every window shut, the refusal's too.
Function ParseCommandLine
  System::Call 'kernel32::GetCommandLineW() t .R0'
  StrCpy $CommandLine $R0
  StrCpy $R1 0
  ; What the words that are no switch belong to: "log", "folder" or "".
  StrCpy $R6 ""
  ; The program's own path.
  Call NextWord
  ${Do}
    Call NextWord
    ${If} $R2 == ""
      ${ExitDo}
    ${EndIf}
    ; A switch in quotes is still that switch.
    StrCpy $R9 $R2
    StrCpy $R3 $R2 1
    ${If} $R3 == '"'
      ${WordReplace} "$R2" '"' "" "+" $R2
      StrCpy $R3 $R2 1
    ${EndIf}
    ${If} $R3 != "/"
      ${If} $R6 == "log"
        StrCpy $R8 $R1
      ${ElseIf} $R6 == ""
        ${RefuseCommandLine} "$(UnknownSwitch)" $R9
      ${EndIf}
      ${Continue}
    ${EndIf}
    ${If} $R6 == "folder"
      ; The switch, without the value it may carry.
      ${WordFind} "$R2" "=" "+1{" $R3
      ${If} $R3 != $R2
        StrCpy $R3 "$R3="
      ${EndIf}
      ${RefuseCommandLine} "$(FolderNotLast)" $R3
    ${EndIf}
    StrCpy $R6 ""
    StrCpy $R3 $R2 5
    ; NSIS takes /D= in upper case only, the rest of the line its folder.
    StrCpy $R4 $R2 3
    ${If} $R4 S== "/D="
      StrCpy $FolderGiven 1
      StrCpy $R6 "folder"
      ; In quotes, as PowerShell quotes it, NSIS would pass it over; with
      ; them after /D=, it would take them for the folder's. Said before
      ; whatever follows it is.
      ${WordReplace} "$R9" '"' "" "+" $R4
      ${If} $R4 != $R9
        ${RefuseCommandLine} "$(QuotedFolder)" ""
      ${EndIf}
      IntOp $R4 $R5 + 3
      StrCpy $Folder $R0 "" $R4
    ${ElseIf} $R2 == "/S"
      SetSilent silent
    ${ElseIf} $R2 == "/NCRC"
    ${ElseIf} $R2 == "/ALLUSERS"
      StrCpy $AllUsers 1
    ${ElseIf} $R2 == "/WIRESHARK"
      StrCpy $ReaderSwitch 1
    ${ElseIf} $R2 == "/NOWIRESHARK"
      StrCpy $ReaderSwitch 0
    ${ElseIf} $R3 == "/LOG="
      StrCpy $LogGiven 1
      StrCpy $R6 "log"
      IntOp $R7 $R5 + 5
      ${If} $R9 != $R2
        IntOp $R7 $R7 + 1
      ${EndIf}
      StrCpy $R8 $R1
    ${ElseIf} $R2 == "/?"
      StrCpy $UsageAsked 1
    ${Else}
      ${RefuseCommandLine} "$(UnknownSwitch)" $R9
    ${EndIf}
  ${Loop}
  ${If} $LogGiven == 1
    ; A file name holds no quotes: whichever there are only enclose it.
    IntOp $R8 $R8 - $R7
    StrCpy $LogName $R0 $R8 $R7
    ${WordReplace} "$LogName" '"' "" "+" $LogName
  ${EndIf}
  ${If} $FolderGiven == 1
    Call CheckFolder
  ${EndIf}
  ${If} $Refusal != ""
    StrCpy $UsageAsked 1
  ${EndIf}
FunctionEnd

; Refuses the folder /D= names, as it stands in $Folder, unless it is one
; NSIS takes: a full path, from a drive (C:\...) or a network share
; (\\server\share\...), below its root and with no character Windows keeps
; out of names. Trailing spaces and backslashes go first, as NSIS drops
; them.
Function CheckFolder
  ${Do}
    StrCpy $R3 $Folder 1 -1
    ${If} $R3 != " "
    ${AndIf} $R3 != "\"
      ${ExitDo}
    ${EndIf}
    StrCpy $Folder $Folder -1
  ${Loop}
  ; 1 while it can still be a full path.
  StrCpy $R5 1
  StrCpy $R4 0
  ${Do}
    StrCpy $R3 $Folder 1 $R4
    ${If} $R3 == ""
      ${ExitDo}
    ${ElseIf} $R3 == '"'
      ${RefuseCommandLine} "$(QuotedFolder)" ""
      Return
    ${ElseIf} $R3 == "*"
    ${OrIf} $R3 == "?"
    ${OrIf} $R3 == "|"
    ${OrIf} $R3 == "<"
    ${OrIf} $R3 == ">"
      StrCpy $R5 0
    ${ElseIf} $R3 == ":"
    ${AndIf} $R4 != 1
      StrCpy $R5 0
    ${EndIf}
    IntOp $R4 $R4 + 1
  ${Loop}
  StrCpy $R3 $Folder 2
  StrCpy $R4 $Folder 2 1
  ${If} $R4 == ":\"
    ; A drive letter, and a folder below the drive's root.
    StrCpy $R3 $Folder 1
    StrCpy $R4 0
    ${Do}
      StrCpy $R6 "ABCDEFGHIJKLMNOPQRSTUVWXYZ" 1 $R4
      ${IfThen} $R6 == "" ${|} ${ExitDo} ${|}
      ${IfThen} $R6 == $R3 ${|} ${ExitDo} ${|}
      IntOp $R4 $R4 + 1
    ${Loop}
    StrLen $R4 $Folder
    ${If} $R6 == ""
    ${OrIf} $R4 < 4
      StrCpy $R5 0
    ${EndIf}
  ${ElseIf} $R3 == "\\"
    ; A server, a share and a folder in it, none of them empty.
    StrCpy $R6 0
    StrCpy $R7 "\"
    StrCpy $R4 2
    ${Do}
      StrCpy $R3 $Folder 1 $R4
      ${IfThen} $R3 == "" ${|} ${ExitDo} ${|}
      ${If} $R3 == "\"
        ${IfThen} $R7 == "\" ${|} StrCpy $R5 0 ${|}
        IntOp $R6 $R6 + 1
      ${EndIf}
      StrCpy $R7 $R3
      IntOp $R4 $R4 + 1
    ${Loop}
    ${IfThen} $R6 < 2 ${|} StrCpy $R5 0 ${|}
  ${Else}
    StrCpy $R5 0
  ${EndIf}
  ${If} $R5 == 0
    ${RefuseCommandLine} "$(FolderNotFull)" $Folder
  ${EndIf}
FunctionEnd

; The word of $R0 at $R1, in $R2, with whatever it holds in double quotes,
; spaces included; $R5 is where it starts, and $R1 moves past it. "" at the
; end.
Function NextWord
  StrCpy $R2 ""
  StrCpy $R4 0
  ${Do}
    StrCpy $R3 $R0 1 $R1
    ${IfThen} $R3 != " " ${|} ${ExitDo} ${|}
    IntOp $R1 $R1 + 1
  ${Loop}
  StrCpy $R5 $R1
  ${Do}
    StrCpy $R3 $R0 1 $R1
    ${If} $R3 == ""
      ${ExitDo}
    ${EndIf}
    ${If} $R3 == " "
    ${AndIf} $R4 == 0
      ${ExitDo}
    ${EndIf}
    ${If} $R3 == '"'
      IntOp $R4 $R4 ^ 1
    ${EndIf}
    StrCpy $R2 "$R2$R3"
    IntOp $R1 $R1 + 1
  ${Loop}
FunctionEnd

; Who trovik is for, asked of an administrator alone: anyone else can
; install it only for themselves.
Function ModePage
  Call IsAdmin
  ${If} $0 != 1
    Abort
  ${EndIf}
  !insertmacro MUI_HEADER_TEXT "$(MULTIUSER_TEXT_INSTALLMODE_TITLE)" "$(MULTIUSER_TEXT_INSTALLMODE_SUBTITLE)"
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateLabel} 0 0 100% 30u "$(MULTIUSER_INNERTEXT_INSTALLMODE_TOP)"
  Pop $0
  ${NSD_CreateRadioButton} 10u 40u 280u 12u "$(MULTIUSER_INNERTEXT_INSTALLMODE_CURRENTUSER)"
  Pop $ModeMeButton
  ${NSD_CreateRadioButton} 10u 56u 280u 12u "$(MULTIUSER_INNERTEXT_INSTALLMODE_ALLUSERS)"
  Pop $ModeAllButton
  ; The kind installed already, the one way to upgrade, where this one
  ; would be refused.
  Call OtherKind
  ${If} $0 != ""
    IntOp $AllUsers $AllUsers ^ 1
  ${EndIf}
  ${If} $AllUsers == 1
    ${NSD_Check} $ModeAllButton
  ${Else}
    ${NSD_Check} $ModeMeButton
  ${EndIf}
  nsDialogs::Show
FunctionEnd

; An install of the other kind keeps the administrator on the page, told
; the ways on.
Function ModePageLeave
  ${NSD_GetState} $ModeAllButton $0
  ${If} $0 == ${BST_CHECKED}
    StrCpy $AllUsers 1
  ${Else}
    StrCpy $AllUsers 0
  ${EndIf}
  Call OtherKind
  ${If} $0 != ""
    MessageBox MB_OK|MB_ICONEXCLAMATION "$0"
    Abort
  ${EndIf}
  Call SetMode
FunctionEnd

; Sets $0 to 1 where $INSTDIR can be made and written, else to 0; leaves no
; folder it made for the test.
Function TryFolder
  ; The deepest of its folders that exists already.
  StrCpy $1 "$INSTDIR"
  ${DoUntil} ${FileExists} "$1\*.*"
    ${GetParent} "$1" $2
    ${If} $2 == ""
    ${OrIf} $2 == $1
      ${ExitDo}
    ${EndIf}
    StrCpy $1 $2
  ${Loop}
  StrCpy $0 0
  ClearErrors
  CreateDirectory "$INSTDIR"
  FileOpen $3 "$INSTDIR\trovik-write-test.tmp" w
  ${IfNot} ${Errors}
    FileClose $3
    Delete "$INSTDIR\trovik-write-test.tmp"
    StrCpy $0 1
  ${EndIf}
  StrCpy $2 "$INSTDIR"
  ${DoWhile} $2 != $1
    ${IfThen} $2 == "" ${|} ${ExitDo} ${|}
    RMDir "$2"
    ${GetParent} "$2" $2
  ${Loop}
FunctionEnd

; A folder it cannot write keeps the user on the folder page, to choose
; another.
Function FolderPageLeave
  Call TryFolder
  ${If} $0 != 1
    MessageBox MB_OK|MB_ICONSTOP "$(CannotWrite)"
    Abort
  ${EndIf}
FunctionEnd

Function OpenPage
  ExecShell "open" "$INSTDIR\convert.html"
FunctionEnd

Section "$(CoreName)" SecCore
  SectionIn RO
  ; A folder that cannot be written ends the install before anything has
  ; changed, an earlier install included; a silent install would otherwise
  ; go on past every write that failed, and report success. (The wizard
  ; has kept the user on the folder page then.) Abort makes the exit
  ; status 2, NOTHING_CHANGED.
  Call TryFolder
  ${If} $0 != 1
    MessageBox MB_OK|MB_ICONSTOP "$(CannotWrite)" /SD IDOK
    ${Log} "$(CannotWrite)"
    Abort "$(CannotWrite)"
  ${EndIf}
  ${If} $AllUsers == 1
    ${Log} "$(LogForEveryone)"
  ${Else}
    ${Log} "$(LogForUser)"
  ${EndIf}
  Call RemovePrevious
  SetOutPath "$INSTDIR"
  File "${STAGE}\trovik.exe"
  File "${STAGE}\trovik-share.exe"
  File "${STAGE}\trovik-open.exe"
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
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "ManualShortcut" "$SMPROGRAMS\$(Manual).lnk"

  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "trovik"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\trovik.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "the trovik developers"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  ; Run in place (_?=, the folder last and unquoted, as NSIS takes it), so
  ; that whoever runs them waits for the uninstall to be done; the
  ; uninstaller then moves itself out of the folder (un.RemoveSelf).
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALL_EXE}" _?=$INSTDIR'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALL_EXE}" /S _?=$INSTDIR'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
  Call ReaderChoice
  ${If} $0 != ""
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "WiresharkChoice" $0
  ${EndIf}

  Call AddToPath
SectionEnd

Section "$(ReaderName)" SecReader
  ; Folders it makes, it removes again, once they are empty: the plugins
  ; folder and the one above it (the personal Wireshark folder, or
  ; Wireshark's program folder), recorded for the uninstaller.
  Call FindReaderFolder
  StrCpy $ReaderFolder $0
  ${GetParent} "$0" $1
  ${IfNot} ${FileExists} "$1\*.*"
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "MadeWiresharkFolder" 1
  ${EndIf}
  ${IfNot} ${FileExists} "$0\*.*"
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "MadePluginsFolder" 1
  ${EndIf}
  SetOutPath "$0"
  File "${STAGE}\trovik.lua"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "ReaderFolder" "$0"
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "WiresharkReader" 1

  ; For the user's classes, or the machine's.
  WriteRegStr SHCTX "${CLASSES}\.avm\OpenWithProgids" "${WIRESHARK_PROGID}" ""
  ; A program the user or the machine has for .avm stays theirs. Each key is
  ; read itself: Windows merges them in HKCR, Wine does not.
  ReadRegStr $0 SHCTX "${CLASSES}\.avm" ""
  ReadRegStr $1 HKLM "${CLASSES}\.avm" ""
  ${If} $0 == ""
  ${AndIf} $1 == ""
    WriteRegStr SHCTX "${CLASSES}\.avm" "" "${WIRESHARK_PROGID}"
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "AvmDefault" 1
  ${EndIf}
  System::Call 'shell32::SHChangeNotify(i ${SHCNE_ASSOCCHANGED}, i 0, p 0, p 0)'
SectionEnd

; After the plugin's section, which gives .avm to Wireshark where it can.
Section "-OpenWith" SecOpenWith
  Call RegisterOpenWith
  Call LogChoices
SectionEnd

; Logs the plugin, in or out and why, and what a double-click on a dump
; does now, as the marks the sections left in the Apps entry's key say.
Function LogChoices
  SectionGetFlags ${SecReader} $1
  IntOp $1 $1 & ${SF_SELECTED}
  ${If} $ReaderSwitch != ""
    StrCpy $ReaderReason "$(ReaderBySwitch)"
  ${ElseIf} $1 != $ReaderDefault
    StrCpy $ReaderReason "$(ReaderByWizard)"
  ${ElseIf} $RecordedChoice != ""
    StrCpy $ReaderReason "$(ReaderAsBefore)"
  ${ElseIf} $WiresharkFound == 1
    StrCpy $ReaderReason "$(ReaderWiresharkFound)"
  ${Else}
    StrCpy $ReaderReason "$(ReaderNoWireshark)"
  ${EndIf}
  ${If} $1 != 0
    ${Log} "$(LogReaderIn)"
  ${Else}
    ${Log} "$(LogReaderOut)"
  ${EndIf}
  ReadRegDWORD $0 SHCTX "${UNINSTALL_KEY}" "AvmDefault"
  ReadRegDWORD $1 SHCTX "${UNINSTALL_KEY}" "OpenWithDefault"
  ${If} $0 == 1
    ${Log} "$(LogAvmWireshark)"
  ${ElseIf} $1 == 1
    ${Log} "$(LogAvmTrovik)"
  ${Else}
    ${Log} "$(LogAvmKept)"
  ${EndIf}
FunctionEnd

; Sets what depends on the install mode: where things go, the folder (the
; earlier install's of this mode, else the mode's own, unless /D= named
; one), and the Wireshark component, as chosen, else as Wireshark is.
Function SetMode
  ${If} $AllUsers == 1
    SetShellVarContext all
    StrCpy $EnvironmentKey "${MACHINE_ENVIRONMENT}"
    StrCpy $1 "$PROGRAMFILES64\trovik"
  ${Else}
    SetShellVarContext current
    StrCpy $EnvironmentKey "${USER_ENVIRONMENT}"
    StrCpy $1 "$LOCALAPPDATA\Programs\trovik"
  ${EndIf}
  ; $INSTDIR as NSIS left it is never taken: its own reading of /D= may
  ; have put "" there.
  ${If} $FolderGiven == 1
    StrCpy $INSTDIR $Folder
  ${Else}
    ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 == ""
      StrCpy $0 $1
    ${EndIf}
    StrCpy $INSTDIR $0
  ${EndIf}

  ClearErrors
  ReadRegDWORD $RecordedChoice SHCTX "${UNINSTALL_KEY}" "WiresharkChoice"
  ${If} ${Errors}
    StrCpy $RecordedChoice ""
  ${EndIf}
  Call FindWireshark
  StrCpy $WiresharkFound $0
  ${If} $0 == 0
    StrCpy $ReaderDescription "$(ReaderTextMissing)"
  ${Else}
    StrCpy $ReaderDescription "$(ReaderText)"
  ${EndIf}
  ${If} $ReaderSwitch != ""
    StrCpy $ReaderDefault $ReaderSwitch
  ${ElseIf} $RecordedChoice != ""
    StrCpy $ReaderDefault $RecordedChoice
  ${Else}
    StrCpy $ReaderDefault $0
  ${EndIf}
  ${If} $ReaderDefault == 1
    !insertmacro SelectSection ${SecReader}
  ${Else}
    !insertmacro UnselectSection ${SecReader}
  ${EndIf}
FunctionEnd

; Sets $0 to the Wireshark choice to record: a switch's, else the wizard's
; where the user changed what the components page showed, else the one
; recorded before; "" where no one chose.
Function ReaderChoice
  SectionGetFlags ${SecReader} $1
  IntOp $1 $1 & ${SF_SELECTED}
  ${If} $ReaderSwitch != ""
    StrCpy $0 $ReaderSwitch
  ${ElseIf} $1 != $ReaderDefault
    StrCpy $0 $1
  ${Else}
    StrCpy $0 $RecordedChoice
  ${EndIf}
FunctionEnd

; The command line first: a refusal changes nothing, and /S anywhere on it
; keeps every window shut. Then the mode, and with it the folder and the
; Wireshark component, which the install mode page may change again; an
; install of the other kind refuses it here, unless that page asks.
Function .onInit
  Call ParseCommandLine
  ${GetTime} "" "L" $0 $1 $2 $3 $4 $5 $6
  StrCpy $StartTime "$2-$1-$0 $4:$5:$6"
  ${If} $LogGiven == 1
    StrCpy $1 $LogName
    Call OpenLog
    ${Log} "$(LogStart)"
  ${EndIf}
  ${If} $UsageAsked == 1
    ${If} $Refusal != ""
      Push "$Refusal$\r$\n$\r$\n$(Usage)"
    ${Else}
      Push "$(Usage)"
    ${EndIf}
    Call Refuse
  ${EndIf}
  ${If} $AllUsers == 1
    Call IsAdmin
    ${If} $0 != 1
      Push "$(NeedsAdmin)"
      Call Refuse
    ${EndIf}
  ${EndIf}
  Call SetMode
  Call IsAdmin
  ${If} $0 != 1
  ${OrIf} ${Silent}
    Call OtherKind
    ${If} $0 != ""
      Push $0
      Push ${OTHER_KIND_INSTALLED}
      Call RefuseWith
    ${EndIf}
  ${EndIf}
FunctionEnd

; Sets $0 to the text that refuses an install of this kind beside one of
; the other, or to "" where there is none: its Apps entry, with the
; uninstaller in the folder it names ($OtherFolder).
Function OtherKind
  ${If} $AllUsers == 1
    ReadRegStr $OtherFolder HKCU "${UNINSTALL_KEY}" "InstallLocation"
    StrCpy $0 "$(UserInstalled)"
  ${Else}
    ReadRegStr $OtherFolder HKLM "${UNINSTALL_KEY}" "InstallLocation"
    StrCpy $0 "$(MachineInstalled)"
  ${EndIf}
  ${If} $OtherFolder == ""
  ${OrIfNot} ${FileExists} "$OtherFolder\${UNINSTALL_EXE}"
    StrCpy $0 ""
  ${EndIf}
FunctionEnd

Function .onInstSuccess
  ${Log} "$(Installed)"
FunctionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecCore} "$(CoreText)"
  !insertmacro MUI_DESCRIPTION_TEXT ${SecReader} $ReaderDescription
!insertmacro MUI_FUNCTION_DESCRIPTION_END

!ifdef EXPORT_UNINSTALLER
Section "Uninstall"
  Delete "$INSTDIR\trovik.exe"
  Delete "$INSTDIR\trovik-share.exe"
  Delete "$INSTDIR\trovik-open.exe"
  Delete "$INSTDIR\convert.html"
  Delete "$INSTDIR\trovik.html"
  Delete "$INSTDIR\trovik-share.html"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\THIRD-PARTY.txt"
  Delete "$INSTDIR\example.avm"
  Delete "$INSTDIR\trovik.lua"
  ; Run from NSIS's copy in Temp, the uninstaller goes here; run in place,
  ; at the end (un.RemoveSelf).
  Delete "$INSTDIR\${UNINSTALL_EXE}"

  Delete "$SMPROGRAMS\trovik.lnk"
  ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "ManualShortcut"
  ${If} $0 != ""
    Delete "$0"
  ${EndIf}

  Call un.RemoveFromPath

  ; The plugins folder is Wireshark's, and stays with whatever else is in
  ; it; made by the installer and left empty, it goes, and its parent too.
  ReadRegStr $2 SHCTX "${UNINSTALL_KEY}" "ReaderFolder"
  ${If} $2 != ""
    ReadRegDWORD $0 SHCTX "${UNINSTALL_KEY}" "WiresharkReader"
    ${If} $0 == 1
      Delete "$2\trovik.lua"
    ${EndIf}
    ReadRegDWORD $0 SHCTX "${UNINSTALL_KEY}" "MadePluginsFolder"
    ${If} $0 == 1
      RMDir "$2"
    ${EndIf}
    ReadRegDWORD $0 SHCTX "${UNINSTALL_KEY}" "MadeWiresharkFolder"
    ${If} $0 == 1
      ${un.GetParent} "$2" $2
      RMDir "$2"
    ${EndIf}
  ${EndIf}

  Call un.UnregisterOpenWith
  DeleteRegValue SHCTX "${CLASSES}\.avm\OpenWithProgids" "${WIRESHARK_PROGID}"
  ReadRegDWORD $0 SHCTX "${UNINSTALL_KEY}" "AvmDefault"
  ReadRegStr $1 SHCTX "${CLASSES}\.avm" ""
  ${If} $0 == 1
  ${AndIf} $1 == "${WIRESHARK_PROGID}"
    DeleteRegValue SHCTX "${CLASSES}\.avm" ""
  ${EndIf}
  DeleteRegKey /ifnosubkeys /ifnovalues SHCTX "${CLASSES}\.avm\OpenWithProgids"
  DeleteRegKey /ifnosubkeys /ifnovalues SHCTX "${CLASSES}\.avm"
  System::Call 'shell32::SHChangeNotify(i ${SHCNE_ASSOCCHANGED}, i 0, p 0, p 0)'

  DeleteRegKey SHCTX "${UNINSTALL_KEY}"

  ; Only if empty: whatever the user put there stays. The per-user programs
  ; folder is Windows' own, made by the first installer that uses it.
  Call un.RemoveSelf
  ${If} $AllUsers != 1
    RMDir "$LOCALAPPDATA\Programs"
  ${EndIf}
  ${Log} "$(Uninstalled)"
SectionEnd

; Which kind of install this uninstaller belongs to, by its folder: the one
; the machine's Apps entry names is for every user, any other the current
; user's. SYSTEM, an administrator too, finds the same.
Function un.onInit
  Call un.LogOption
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
  ${AndIf} $0 == $INSTDIR
    StrCpy $AllUsers 1
    SetShellVarContext all
    StrCpy $EnvironmentKey "${MACHINE_ENVIRONMENT}"
    Call un.IsAdmin
    ${If} $0 != 1
      ; Settings > Apps starts the uninstaller as the user who clicked,
      ; and an administrator's programs run without their rights until
      ; asked: so it asks, as Windows asks for a machine-wide installer, and
      ; the run with the rights does the work. Declined, or not an
      ; administrator at all, it says so.
      ${IfNot} ${Silent}
        ClearErrors
        ExecShellWait "runas" "$EXEPATH" "_?=$INSTDIR"
        ${IfNot} ${Errors}
          Quit
        ${EndIf}
      ${EndIf}
      Push "$(UninstallNeedsAdmin)"
      Call un.Refuse
    ${EndIf}
  ${Else}
    StrCpy $AllUsers 0
    SetShellVarContext current
    StrCpy $EnvironmentKey "${USER_ENVIRONMENT}"
  ${EndIf}
FunctionEnd
!endif
