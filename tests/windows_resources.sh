#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 the trovik developers
#
# SPDX-License-Identifier: MIT

# What Windows reads from the built programs before running them, read back
# from their resources (no Wine needed): trovik-open.exe's manifest, each
# setting where Windows looks for it, in its own namespace (one anywhere
# else is passed over without a word); and the icons, trovik's first in
# every program, as Explorer shows a program, and a dump's second in
# trovik-open.exe, for the installer's .avm files, each the picture of its
# Linux icon at every size Windows picks from.
#
#   windows_resources.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

wrestool -x --raw --type=24 --name=1 "$build/trovik-open.exe" >"$work/manifest.xml"
[ -s "$work/manifest.xml" ] || fail "trovik-open.exe carries no manifest: $(wrestool -l "$build/trovik-open.exe")"
python3 - "$work/manifest.xml" <<'EOF' || fail "trovik-open.exe's manifest is not as Windows is to read it (above)"
import sys
import xml.etree.ElementTree as ElementTree

ASM1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPATIBILITY = "{urn:schemas-microsoft-com:compatibility.v1}"
SETTINGS = "{http://schemas.microsoft.com/SMI/%s/WindowsSettings}"
WINDOWS = {"Vista": "{e2011457-1546-43c5-a5fe-008deee3d3f0}", "7": "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",
           "8": "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}", "8.1": "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",
           "10 and 11": "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"}

root = ElementTree.parse(sys.argv[1]).getroot()
faults = []
if root.tag != ASM1 + "assembly" or root.get("manifestVersion") != "1.0":
    faults.append("its root is %s, version %s" % (root.tag, root.get("manifestVersion")))
controls = [identity.attrib for identity in root.findall(
    "%sdependency/%sdependentAssembly/%sassemblyIdentity" % (ASM1, ASM1, ASM1))
    if identity.get("name") == "Microsoft.Windows.Common-Controls"]
if controls != [{"type": "win32", "name": "Microsoft.Windows.Common-Controls", "version": "6.0.0.0",
                 "processorArchitecture": "*", "publicKeyToken": "6595b64144ccf1df", "language": "*"}]:
    faults.append("no dependency on common controls 6: %s" % controls)
levels = [level.attrib for level in root.findall(
    "%strustInfo/%ssecurity/%srequestedPrivileges/%srequestedExecutionLevel" % (ASM3, ASM3, ASM3, ASM3))]
if levels != [{"level": "asInvoker", "uiAccess": "false"}]:
    faults.append("it asks for the execution level %s, not the user's own" % levels)
systems = {system.get("Id") for system in root.findall(
    "%scompatibility/%sapplication/%ssupportedOS" % (COMPATIBILITY, COMPATIBILITY, COMPATIBILITY))}
faults += ["Windows %s is not among its systems" % name for name, id in WINDOWS.items() if id not in systems]
settings = root.findall("%sapplication/%swindowsSettings" % (ASM3, ASM3))
# A setting's one value, "" where it is missing or given twice.
def setting(year, name):
    found = [element.text.strip() for block in settings for element in block.findall(SETTINGS % year + name)]
    return found[0] if len(found) == 1 else ""
if setting(2005, "dpiAware").lower() != "true/pm":
    faults.append("dpiAware is '%s', not per monitor" % setting(2005, "dpiAware"))
awareness = setting(2016, "dpiAwareness").replace(" ", "").split(",")
if awareness != ["PerMonitorV2", "PerMonitor"]:
    faults.append("dpiAwareness is %s, not PerMonitorV2 then PerMonitor" % awareness)
if setting(2019, "activeCodePage") != "UTF-8":
    faults.append("the active code page is '%s', not UTF-8" % setting(2019, "activeCodePage"))
for fault in faults:
    print(fault)
sys.exit(1 if faults else 0)
EOF

# Each icon: its program, its group's id, the Linux icon it is drawn from.
icons=(
  "trovik.exe 1 packaging/linux/trovik.svg"
  "trovik-share.exe 1 packaging/linux/trovik.svg"
  "trovik-open.exe 1 packaging/linux/trovik.svg"
  "trovik-open.exe 2 packaging/linux/application-x-avm-capture-dump.svg"
)
sizes='16 24 32 48 64 256'
for row in "${icons[@]}"; do
  read -r program id svg <<<"$row"
  first=$(wrestool -l "$build/$program" | grep -m1 'type=group_icon' || true)
  [[ $first == *"--name=1 "* ]] || fail "$program's first icon is not trovik's: $first"
  rm -rf "$work/icon" && mkdir "$work/icon"
  wrestool -x --type=14 --name="$id" "$build/$program" >"$work/icon.ico"
  found=$(icotool -l "$work/icon.ico" | sed -n 's/.*--width=\([0-9]*\).*/\1/p' | paste -sd ' ')
  [ "$found" = "$sizes" ] || fail "$program's icon $id has the sizes $found, not $sizes"
  # Each size is the Linux icon drawn at that size, pixel for pixel.
  icotool -x -o "$work/icon" "$work/icon.ico"
  for size in $sizes; do
    rsvg-convert -w "$size" -h "$size" "$source/$svg" -o "$work/drawn.png"
    convert "$work/drawn.png" RGBA:"$work/drawn.rgba"
    convert "$work"/icon/*_"${size}x${size}x32.png" RGBA:"$work/icon.rgba"
    cmp -s "$work/drawn.rgba" "$work/icon.rgba" || fail "$program's icon $id at $size is not $(basename "$svg")"
  done
done
echo "trovik-open.exe asks for common controls 6, per-monitor DPI, UTF-8 and the user's rights;" \
  "every program shows trovik's icon, and trovik-open.exe carries a dump's"
