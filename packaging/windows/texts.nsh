# SPDX-FileCopyrightText: 2026 the trovik developers
#
# SPDX-License-Identifier: MIT

# The installer's own texts in English, from which po/trovik.pot takes them
# (each in the context of its name); every other language comes from its
# PO file (translations.nsh, made by the build). A text is in double quotes,
# or in single quotes where it names one of the installer's variables.

# TRANSLATORS: the name of the installer's first component: the program.
LangString CoreName ${LANG_ENGLISH} "trovik"
# TRANSLATORS: shown on the components page when the pointer is on trovik.
LangString CoreText ${LANG_ENGLISH} "Converts AVM capture dumps into pcap files: the trovik command, and the trovik page for your browser and the manual in the Start menu."
# TRANSLATORS: the name of the second component; keep it short.
LangString ReaderName ${LANG_ENGLISH} "Wireshark plugin"
LangString ReaderText ${LANG_ENGLISH} "Wireshark opens .avm dumps directly, also with a double-click. This puts trovik's plugin in your Wireshark plugins folder."
LangString ReaderTextMissing ${LANG_ENGLISH} "Needs Wireshark, which is not installed: get it from wireshark.org. Choose this anyway to have the plugin ready for it."
# TRANSLATORS: the name of the manual's shortcut in the Start menu, and of
# its file: no \ / : * ? " < > |.
LangString Manual ${LANG_ENGLISH} "trovik manual"
# TRANSLATORS: the description of the page's shortcut in the Start menu.
LangString PageComment ${LANG_ENGLISH} "Convert AVM capture dumps into pcap files in your browser"
# TRANSLATORS: the description of the manual's shortcut in the Start menu.
LangString ManualComment ${LANG_ENGLISH} "How to use trovik, and what its messages mean"
# TRANSLATORS: the licence page's title.
LangString LicenceHeader ${LANG_ENGLISH} "Licence"
LangString LicenceSubheader ${LANG_ENGLISH} "trovik is free software under the MIT licence."
# TRANSLATORS: above the licence, which stays English.
LangString LicenceTop ${LANG_ENGLISH} "Press Page Down to read the whole licence."
# TRANSLATORS: "Next" is the installer's button, as Windows names it in your
# language.
LangString LicenceBottom ${LANG_ENGLISH} "There is nothing to accept: click Next to continue."
# TRANSLATORS: a tick box on the last page.
LangString OpenPage ${LANG_ENGLISH} "Open the trovik page in your browser"
# TRANSLATORS: keep $INSTDIR as it is: the installer puts the folder there.
# Shown, or written for a silent install, when the chosen folder cannot be
# written; the earlier install, if any, is left as it was.
LangString CannotWrite ${LANG_ENGLISH} 'trovik cannot be installed in $INSTDIR, which cannot be written to. Nothing was changed: choose another folder.'
# TRANSLATORS: shown, or written for a silent install, when the folder was
# given in quotes; the command line stays as it is: keep /D= and the example.
LangString QuotedFolder ${LANG_ENGLISH} "/D= names the folder without quotes, last on the command line, even where it holds spaces: /D=C:\Program Files\trovik. Nothing was changed."
# TRANSLATORS: shown, or written to the log for a silent install, for /? or
# a switch the installer does not know. Keep $EXEFILE (the installer's file
# name), the switches and $\r$\n (a line's end) as they are; "file" and
# "folder" may be translated.
LangString Usage ${LANG_ENGLISH} 'Usage: $EXEFILE [/S] [/ALLUSERS] [/WIRESHARK | /NOWIRESHARK] [/LOG=file] [/D=folder]$\r$\n$\r$\n/S: install silently, without asking anything.$\r$\n/ALLUSERS: install for every user of this computer (needs administrator rights).$\r$\n/WIRESHARK, /NOWIRESHARK: install the Wireshark plugin, or leave it out.$\r$\n/LOG=file: add what happened to the end of this file.$\r$\n/D=folder: install into this folder; last on the line and without quotes, even where it holds spaces.$\r$\n$\r$\nNothing was changed.'
# TRANSLATORS: shown, or written to the log, above the usage, for a word on
# the command line that is no switch the installer knows. Keep $BadWord as
# it is: the installer puts that word there.
LangString UnknownSwitch ${LANG_ENGLISH} '$BadWord: the installer knows no such switch.'
# TRANSLATORS: shown, or written to the log, above the usage, for a switch
# after /D=. Keep $BadWord (the installer puts that switch there), /D= and
# NSIS as they are.
LangString FolderNotLast ${LANG_ENGLISH} '$BadWord stands after /D=, which must be last on the command line: NSIS takes all that follows it for the folder.'
# TRANSLATORS: shown, or written to the log, above the usage, when /D= names
# no full path. Keep /D=$BadWord (the installer puts the folder there) and
# the examples as they are; "server" and "share" may be translated.
LangString FolderNotFull ${LANG_ENGLISH} '/D=$BadWord is not a full path: name the folder with its drive, as in /D=C:\Program Files\trovik, or on a network share, as in /D=\\server\share\trovik.'
# TRANSLATORS: shown, or written to the log for a silent install, when trovik
# is installed for every user and someone installs it for themselves alone.
# Keep $OtherFolder (the installer puts that install's folder there) and
# /ALLUSERS as they are; "Settings > Apps" as Windows names it in your
# language.
LangString MachineInstalled ${LANG_ENGLISH} 'trovik is already installed for every user of this computer, in $OtherFolder. Installed for you alone as well, it would be on the PATH, in the Start menu and in Settings > Apps twice. To upgrade it, install it for every user (/ALLUSERS, as an administrator); to have it for yourself alone instead, uninstall it first (Settings > Apps, as an administrator). Nothing was changed.'
# TRANSLATORS: the other way round: trovik is installed for the current user,
# and an administrator installs it for every user. Keep $OtherFolder and
# /ALLUSERS as they are; "Settings > Apps" as Windows names it in your
# language.
LangString UserInstalled ${LANG_ENGLISH} 'trovik is already installed for the current user alone, in $OtherFolder. Installed for every user as well, it would be on the PATH, in the Start menu and in Settings > Apps twice. To upgrade it, install it for the current user alone (without /ALLUSERS); to have it for every user instead, uninstall it first (Settings > Apps). Nothing was changed.'
# TRANSLATORS: shown, or written to the log, for /ALLUSERS without
# administrator rights.
LangString NeedsAdmin ${LANG_ENGLISH} "/ALLUSERS installs trovik for every user of this computer, which needs administrator rights: start the installer as an administrator, or without /ALLUSERS to install it for yourself. Nothing was changed."
# TRANSLATORS: shown, or written to the log, when someone without
# administrator rights starts the uninstaller of an install for every user.
LangString UninstallNeedsAdmin ${LANG_ENGLISH} "trovik is installed for every user of this computer: removing it needs administrator rights. Start the uninstaller as an administrator. Nothing was changed."
# TRANSLATORS: shown, or written to the log, when the file /LOG= names
# cannot be written; keep /LOG= as it is.
LangString CannotLog ${LANG_ENGLISH} "The file that /LOG= names cannot be written to. Nothing was changed."
# TRANSLATORS: keep $INSTDIR as it is: the installer puts the folder there.
# Like PathTooLong, for an install for every user: the computer's PATH.
LangString MachinePathTooLong ${LANG_ENGLISH} 'The PATH of this computer is too long to be extended safely, so it was left as it is. To run trovik from anywhere, add $INSTDIR to it yourself.'
# TRANSLATORS: the first line the installer writes to its log. Keep
# $StartTime (the date and time), $(^Name) (trovik and its version) and
# $CommandLine (the command line it was started with) as they are.
LangString LogStart ${LANG_ENGLISH} '$StartTime: $(^Name) setup started as $CommandLine'
# TRANSLATORS: a line of the install's log; keep $INSTDIR as it is.
LangString LogForUser ${LANG_ENGLISH} 'Installing for the current user alone, in $INSTDIR.'
# TRANSLATORS: a line of the install's log; keep $INSTDIR as it is.
LangString LogForEveryone ${LANG_ENGLISH} 'Installing for every user of this computer, in $INSTDIR.'
# TRANSLATORS: a line of the install's log, when it replaces an earlier
# install of trovik; keep $PreviousFolder (its folder) as it is.
LangString LogReplaced ${LANG_ENGLISH} 'The earlier install in $PreviousFolder was uninstalled first.'
# TRANSLATORS: a line of the install's log; keep $INSTDIR and PATH as they
# are.
LangString LogPathAdded ${LANG_ENGLISH} '$INSTDIR was added to your PATH.'
# TRANSLATORS: a line of the log of an install for every user; keep $INSTDIR
# and PATH as they are.
LangString LogMachinePathAdded ${LANG_ENGLISH} '$INSTDIR was added to the PATH of this computer.'
# TRANSLATORS: a line of the install's log; keep $INSTDIR and PATH as they
# are.
LangString LogPathHad ${LANG_ENGLISH} 'The PATH held $INSTDIR already and was left as it was.'
# TRANSLATORS: a line of the install's log. Keep $ReaderFolder (Wireshark's
# plugins folder) and $ReaderReason (one of the five texts that follow,
# which say why) as they are.
LangString LogReaderIn ${LANG_ENGLISH} 'The Wireshark plugin was installed in $ReaderFolder ($ReaderReason).'
# TRANSLATORS: a line of the install's log; keep $ReaderReason as it is.
LangString LogReaderOut ${LANG_ENGLISH} 'The Wireshark plugin was left out ($ReaderReason).'
# TRANSLATORS: why the plugin is in or out, in the two lines above: each fits
# the brackets of both.
LangString ReaderBySwitch ${LANG_ENGLISH} "chosen on the command line"
LangString ReaderByWizard ${LANG_ENGLISH} "chosen in the installer"
LangString ReaderAsBefore ${LANG_ENGLISH} "as chosen at an earlier install"
LangString ReaderWiresharkFound ${LANG_ENGLISH} "Wireshark is installed"
LangString ReaderNoWireshark ${LANG_ENGLISH} "Wireshark is not installed"
# TRANSLATORS: trovik's name in a dump's Open with menu and in Windows'
# list of programs for dumps; keep "trovik" as it is.
LangString OpenAppName ${LANG_ENGLISH} "trovik: convert into a capture file"
# TRANSLATORS: a line of the install's log. "Open with" as Windows names the
# menu of a file in your language.
LangString LogAvmWireshark ${LANG_ENGLISH} "A double-click on an .avm dump opens it in Wireshark; its Open with menu lists trovik too."
# TRANSLATORS: a line of the install's log, as above.
LangString LogAvmTrovik ${LANG_ENGLISH} "A double-click on an .avm dump converts it with trovik, which its Open with menu lists too."
# TRANSLATORS: a line of the install's log, as above, when .avm dumps already
# had a program.
LangString LogAvmKept ${LANG_ENGLISH} "A double-click on an .avm dump opens it with the program it had before; its Open with menu lists trovik too."
# TRANSLATORS: the last line of the install's log. Keep $(^Name) (trovik and
# its version) and $INSTDIR as they are.
LangString Installed ${LANG_ENGLISH} '$(^Name) is installed in $INSTDIR.'
# TRANSLATORS: the last line of the uninstall's log; keep $INSTDIR as it is.
LangString Uninstalled ${LANG_ENGLISH} 'trovik was removed from $INSTDIR.'
# TRANSLATORS: keep $INSTDIR as it is: the installer puts the folder there.
LangString PathTooLong ${LANG_ENGLISH} 'Your PATH is too long to be extended safely, so it was left as it is. To run trovik from anywhere, add $INSTDIR to it yourself.'
