; SPDX-FileCopyrightText: 2026 the trovik developers
;
; SPDX-License-Identifier: MIT

; trovik in a dump's "Open with", and as the program for dumps where no
; other program has them: trovik-open.exe converts the dump beside itself,
; tells the outcome and opens the capture, for a user without Wireshark.
; Under SHCTX, the user's classes or, for a machine-wide install, the
; machine's. What is set is marked in the uninstall key, and the uninstaller
; undoes that alone: a default for .avm that another program set since
; stays.

!define OPEN_PROGID "trovik.dump"
!define OPEN_PROGRAM "trovik-open.exe"
!define OPEN_APPLICATION "${CLASSES}\Applications\${OPEN_PROGRAM}"
; What Explorer calls a dump, in its Type column and its properties, in the
; installer's language: the name the desktop's file type gives it, which
; po/ translates once for both (translations.sh takes each LangString
; here from the text without a context). What "Open with" calls
; trovik-open is texts.nsh's OpenAppName; its FileDescription stays
; English.
LangString OpenTypeName ${LANG_ENGLISH} "AVM capture dump"
; A dump's own icon, drawn as on Linux, which trovik-open.exe carries as
; icon 2 (trovik.rc.in): named by its id, a negative number, as the shell
; takes it, not by its place among the program's icons.
!define OPEN_DUMP_ICON -2
; trovik in capture files' "Open with" too, beside the program the user has
; for them, whose default is never touched: trovik-open.exe writes their
; copy to send. Their own ProgID, never a default, so it needs no type name
; or icon. The endings Wireshark, tcpdump and routers give them.
!define OPEN_CAPTURE_PROGID "trovik.capture"
!macro ForEachCaptureEnding MACRO
  !insertmacro ${MACRO} ".pcap"
  !insertmacro ${MACRO} ".pcapng"
  !insertmacro ${MACRO} ".eth"
  !insertmacro ${MACRO} ".cap"
!macroend
!macro RegisterCaptureEnding ENDING
  WriteRegStr SHCTX "${CLASSES}\${ENDING}\OpenWithProgids" "${OPEN_CAPTURE_PROGID}" ""
  WriteRegStr SHCTX "${OPEN_APPLICATION}\SupportedTypes" "${ENDING}" ""
!macroend

Function RegisterOpenWith
  StrCpy $0 '"$INSTDIR\${OPEN_PROGRAM}" "%1"'
  WriteRegStr SHCTX "${CLASSES}\${OPEN_PROGID}" "" "$(OpenTypeName)"
  WriteRegStr SHCTX "${CLASSES}\${OPEN_PROGID}" "FriendlyTypeName" "$(OpenTypeName)"
  WriteRegStr SHCTX "${CLASSES}\${OPEN_PROGID}\DefaultIcon" "" "$INSTDIR\${OPEN_PROGRAM},${OPEN_DUMP_ICON}"
  ; Explorer names the ProgID's entry in "Open with" by its verb's name,
  ; and the Applications entry by its own: where neither is set, by the
  ; program's FileDescription, in English.
  WriteRegStr SHCTX "${CLASSES}\${OPEN_PROGID}\shell\open" "FriendlyAppName" "$(OpenAppName)"
  WriteRegStr SHCTX "${CLASSES}\${OPEN_PROGID}\shell\open\command" "" $0
  WriteRegStr SHCTX "${CLASSES}\.avm\OpenWithProgids" "${OPEN_PROGID}" ""
  WriteRegStr SHCTX "${OPEN_APPLICATION}" "FriendlyAppName" "$(OpenAppName)"
  WriteRegStr SHCTX "${OPEN_APPLICATION}\SupportedTypes" ".avm" ""
  WriteRegStr SHCTX "${OPEN_APPLICATION}\shell\open\command" "" $0
  WriteRegStr SHCTX "${CLASSES}\${OPEN_CAPTURE_PROGID}\shell\open" "FriendlyAppName" "$(OpenAppName)"
  WriteRegStr SHCTX "${CLASSES}\${OPEN_CAPTURE_PROGID}\shell\open\command" "" $0
  !insertmacro ForEachCaptureEnding RegisterCaptureEnding
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "OpenWith" 1
  ; The default only where neither the user nor the machine has one, which
  ; the Wireshark plugin's section, run before, has set where it could.
  ; Each key is read itself: Windows merges them in HKCR, Wine does not.
  ReadRegStr $0 HKCU "${CLASSES}\.avm" ""
  ReadRegStr $1 HKLM "${CLASSES}\.avm" ""
  ${If} $0 == ""
  ${AndIf} $1 == ""
    WriteRegStr SHCTX "${CLASSES}\.avm" "" "${OPEN_PROGID}"
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "OpenWithDefault" 1
  ${EndIf}
  System::Call 'shell32::SHChangeNotify(i ${SHCNE_ASSOCCHANGED}, i 0, p 0, p 0)'
FunctionEnd

!ifdef EXPORT_UNINSTALLER
; The ending's key goes only where nothing else is left in it: the user's
; or another program's values and keys stay.
!macro UnregisterCaptureEnding ENDING
  DeleteRegValue SHCTX "${CLASSES}\${ENDING}\OpenWithProgids" "${OPEN_CAPTURE_PROGID}"
  DeleteRegKey /ifnosubkeys /ifnovalues SHCTX "${CLASSES}\${ENDING}\OpenWithProgids"
  DeleteRegKey /ifnosubkeys /ifnovalues SHCTX "${CLASSES}\${ENDING}"
!macroend

Function un.UnregisterOpenWith
  ReadRegDWORD $0 SHCTX "${UNINSTALL_KEY}" "OpenWith"
  ${If} $0 != 1
    Return
  ${EndIf}
  ; The ProgID and the application's key are trovik's alone.
  DeleteRegKey SHCTX "${CLASSES}\${OPEN_PROGID}"
  DeleteRegKey SHCTX "${CLASSES}\${OPEN_CAPTURE_PROGID}"
  !insertmacro ForEachCaptureEnding UnregisterCaptureEnding
  DeleteRegKey SHCTX "${OPEN_APPLICATION}"
  DeleteRegKey /ifempty SHCTX "${CLASSES}\Applications"
  DeleteRegValue SHCTX "${CLASSES}\.avm\OpenWithProgids" "${OPEN_PROGID}"
  ReadRegDWORD $0 SHCTX "${UNINSTALL_KEY}" "OpenWithDefault"
  ReadRegStr $1 SHCTX "${CLASSES}\.avm" ""
  ${If} $0 == 1
  ${AndIf} $1 == "${OPEN_PROGID}"
    DeleteRegValue SHCTX "${CLASSES}\.avm" ""
  ${EndIf}
  DeleteRegKey /ifnosubkeys /ifnovalues SHCTX "${CLASSES}\.avm\OpenWithProgids"
  DeleteRegKey /ifnosubkeys /ifnovalues SHCTX "${CLASSES}\.avm"
  System::Call 'shell32::SHChangeNotify(i ${SHCNE_ASSOCCHANGED}, i 0, p 0, p 0)'
FunctionEnd
!endif
