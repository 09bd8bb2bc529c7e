#!/usr/bin/env bash
# Makes the Debian package as the README says, unpacks it into a scratch folder and checks what
# a teacher's desktop relies on: dependencies found by dpkg-shlibdeps, a valid menu entry and
# AppStream description, the icon and man page they name, the browser module, and an installed
# program that starts and shows its main window.
set -euo pipefail
source_dir="$1"
build_dir="$2"

bash "$source_dir/scripts/package.sh" "$build_dir"
debs=("$build_dir"/tallivox_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    echo "expected one package in $build_dir, found: ${debs[*]}" >&2
    exit 1
fi
deb="${debs[0]}"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch"
app_id=com.corvantis.Tallivox
desktop="$scratch/usr/share/applications/$app_id.desktop"
metainfo="$scratch/usr/share/metainfo/$app_id.metainfo.xml"

passed=0
failed=0
check() { # description command...
    local description="$1"
    shift
    if "$@"; then
        passed=$((passed + 1))
    else
        echo "FAILED: $description" >&2
        failed=$((failed + 1))
    fi
}
depends_on_qt() { dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6'; }
entry_value() { sed -n "s/^$1=//p" "$desktop"; }
program_of_entry() { [ -x "$scratch/usr/bin/$(entry_value Exec)" ]; }
icons_of_entry() {
    local icon
    icon=$(entry_value Icon)
    [ -s "$scratch/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || return 1
    for side in 16 24 32 48 64 128 256; do
        file "$scratch/usr/share/icons/hicolor/${side}x${side}/apps/$icon.png" |
            grep -q "PNG image data, $side x $side," || return 1
    done
}
# The browser is a module the program loads when the web page window is first opened: it must
# sit where the installed program looks, offer its entry point and bring its own dependency,
# while the program itself does not link the browser engine.
web_module() {
    local module="$scratch/usr/lib/tallivox/libtallivox_webview.so"
    nm -D --defined-only "$module" | grep -q ' tallivoxCreateWebView$' &&
        dpkg-deb -f "$deb" Depends | grep -q 'libqt6webenginewidgets6' &&
        ! readelf -d "$scratch/usr/bin/tallivox" | grep -q 'WebEngine'
}
man_page() { zcat "$scratch/usr/share/man/man1/tallivox.1.gz" | grep -q '^\.TH TALLIVOX 1'; }

check "Depends come from dpkg-shlibdeps" depends_on_qt
check "desktop-file-validate" desktop-file-validate "$desktop"
check "appstreamcli validate" appstreamcli validate --no-net "$metainfo"
check "the menu entry starts the installed program" program_of_entry
check "the icon the menu entry names, SVG and every PNG size" icons_of_entry
check "man page" man_page
check "the web page module beside the program, and only there" web_module
check "the installed program starts and shows its main window" \
    bash "$source_dir/tests/smoke/smoke.sh" "$scratch/usr/bin/tallivox"
echo "package: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
