#!/usr/bin/env bash
# Makes the Debian package as the README says, unpacks it into a scratch folder and checks what
# a teacher's desktop relies on: dependencies found by dpkg-shlibdeps, a valid menu entry and
# AppStream description, the icon and man page they name, the browser program, and an installed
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
# The browser is a program of its own that the grade book starts when the web page window is
# first opened: it must sit where the installed program looks, link the browser engine and bring
# it as a dependency, while the grade book itself links neither the engine nor OpenGL.
browser="$scratch/usr/lib/tallivox/tallivox-web"
web_program() {
    [ -x "$browser" ] &&
        readelf -d "$browser" | grep -q 'NEEDED.*libQt6WebEngineWidgets' &&
        dpkg-deb -f "$deb" Depends | grep -q 'libqt6webenginewidgets6' &&
        ! readelf -d "$scratch/usr/bin/tallivox" | grep -q -E 'NEEDED.*(WebEngine|OpenGL|libGL)'
}
# The installed browser shows the maker's page that it carries: it tells that the page loaded,
# with its title, as it tells the grade book. Its input is a pipe that it holds open itself, so
# that the end of its input (which closes it) never comes; it is ended when it has told.
web_page_loads() {
    local said="$scratch/browser-said" input="$scratch/browser-input" pid told=1
    mkfifo "$input"
    QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 \
        QTWEBENGINE_CHROMIUM_FLAGS="--no-sandbox --disable-gpu" \
        "$browser" --title "Tallivox on the Web" --size 794x679 --view 16,16,769,657 \
        qrc:/web/index.html 0<>"$input" >"$said" 2>/dev/null &
    pid=$!
    for _ in $(seq 1 600); do
        if grep -q '"event":"loaded"' "$said"; then
            told=0
            break
        fi
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.2
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    [ "$told" -eq 0 ] && grep '"event":"loaded"' "$said" | grep -q '"ok":true' &&
        grep '"event":"loaded"' "$said" | grep -q '"title":"Corvantis - Tallivox 3.0"'
}
man_page() { zcat "$scratch/usr/share/man/man1/tallivox.1.gz" | grep -q '^\.TH TALLIVOX 1'; }

check "Depends come from dpkg-shlibdeps" depends_on_qt
check "desktop-file-validate" desktop-file-validate "$desktop"
check "appstreamcli validate" appstreamcli validate --no-net "$metainfo"
check "the menu entry starts the installed program" program_of_entry
check "the icon the menu entry names, SVG and every PNG size" icons_of_entry
check "man page" man_page
check "the web page browser beside the program, and only there" web_program
check "the installed browser shows the maker's page" web_page_loads
check "the installed program starts and shows its main window" \
    bash "$source_dir/tests/smoke/smoke.sh" "$scratch/usr/bin/tallivox"
echo "package: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
