#!/usr/bin/env bash
# Cross-builds Tabrinth for 64-bit Windows on Debian with MinGW-w64 and runs
# the tests under Wine.
#
#   scripts/build-windows.sh           Qt for Windows (built once, then cached),
#                                      tabrinth.exe and tabrinth-cli.exe, every
#                                      test under Wine, and
#                                      dist/tabrinth-<version>-windows-x64.zip
#   scripts/build-windows.sh --core    the Qt-free core and its tests only
#                                      (minutes; what CI runs every time)
#   scripts/build-windows.sh --qt      only build (or find) Qt for Windows
#   scripts/build-windows.sh --has-qt  succeeds when Qt for Windows is cached
#
# Qt is Debian's own qt6-base source, the same version as the Linux build,
# linked statically: each program is one self-contained .exe. The host tools
# (moc, rcc, uic) are Debian's. The built Qt is cached under
# ${XDG_CACHE_HOME:-~/.cache}/tabrinth, keyed by its version and options.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-all}
case $mode in all | --core | --qt | --has-qt) ;; *)
    echo "usage: $0 [--core | --qt | --has-qt]" >&2
    exit 2
    ;;
esac

build=${TABRINTH_WINDOWS_BUILD_DIR:-$root/build-windows}
cache=${TABRINTH_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/tabrinth}
toolchain=$root/cmake/mingw-w64-x86_64.cmake
jobs=${TABRINTH_JOBS:-$(nproc)}
# The same Qt as the Linux build: the source of the installed qt6-base.
qt_package_version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools 2> /dev/null || true)

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

install_packages() {
    local missing=() package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2> /dev/null | grep -q "install ok installed" || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Wine runs the Windows programs; it wants a prefix of its own, made once and
# quietly.
setup_wine() {
    export WINEPREFIX=${WINEPREFIX:-$cache/wine}
    export WINEDEBUG=${WINEDEBUG:--all}
    export WINEDLLOVERRIDES="mscoree,mshtml="
    export LC_ALL=C.UTF-8
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        mkdir -p "$WINEPREFIX"
        wineboot --init > /dev/null 2>&1 || true
        wineserver -w || true
    fi
    # Debian's Wine does not load the fonts of its own fonts-wine package, so
    # a dialog asking for Wine's Tahoma got the first font there was, often a
    # serif. Wine elsewhere loads them; put them where this one looks.
    if [ -d /usr/share/wine/fonts ] && [ ! -f "$WINEPREFIX/drive_c/windows/Fonts/tahoma.ttf" ]; then
        mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
        cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
    fi
}

# GoogleTest for Windows, from Debian's googletest source (/usr/src/googletest).
build_googletest() {
    gtest_prefix=$cache/googletest-$(dpkg-query -W -f='${Version}' googletest)-mingw-posix
    [ -f "$gtest_prefix/lib/cmake/GTest/GTestConfig.cmake" ] && return 0
    echo "== GoogleTest for Windows"
    rm -rf "$build/googletest"
    cmake -S /usr/src/googletest -B "$build/googletest" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$gtest_prefix" -Dgtest_disable_pthreads=OFF > /dev/null
    cmake --build "$build/googletest" -j "$jobs"
    cmake --install "$build/googletest" > /dev/null
}

qt_options=(
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
    # Only the modules Tabrinth uses: Core, Gui, Widgets, PrintSupport, Test.
    -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF
    -DFEATURE_xml=OFF -DFEATURE_concurrent=OFF
    # Qt's own copies of the libraries it needs, so nothing else ships.
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_freetype=OFF
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_png=OFF -DFEATURE_jpeg=OFF
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_zstd=OFF -DFEATURE_icu=OFF
    # Debian's Qt source leaves out the tablet header the Windows platform
    # plugin includes.
    -DFEATURE_tabletevent=OFF
)

# Qt for Windows, built from Debian's qt6-base source once and cached.
build_qt() {
    [ -n "$qt_package_version" ] || { [ "$mode" = --has-qt ] && exit 1; }
    local key
    key=$(printf '%s\n' "$qt_package_version" "${qt_options[@]}" "$(x86_64-w64-mingw32-g++-posix -dumpfullversion)" |
        sha256sum | cut -c1-12)
    qt_prefix=$cache/qt-$qt_package_version-mingw-static-$key
    [ -x "$qt_prefix/bin/qt-cmake" ] && return 0
    [ "$mode" = --core ] && return 0
    [ "$mode" = --has-qt ] && exit 1

    # apt-get source needs a deb-src entry for the suite the binaries come from.
    if ! apt-get source --print-uris -qq "qt6-base=$qt_package_version" > /dev/null 2>&1; then
        if [ -f /etc/apt/sources.list.d/debian.sources ]; then
            sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
                $sudo tee /etc/apt/sources.list.d/tabrinth-deb-src.sources > /dev/null
        else
            # One-line lists; the folder may hold none of them.
            for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
                [ -f "$list" ] && grep -h '^deb ' "$list" || true
            done | sed 's/^deb /deb-src /' | $sudo tee /etc/apt/sources.list.d/tabrinth-deb-src.list > /dev/null
        fi
        $sudo apt-get update -qq
    fi
    local src_dir=$cache/qt-src
    local src=$src_dir/qt6-base-${qt_package_version%-*}
    if [ ! -d "$src" ]; then
        rm -rf "$src_dir"
        mkdir -p "$src_dir"
        (cd "$src_dir" && apt-get source -qq "qt6-base=$qt_package_version" 2>&1 | grep -v '^dpkg-source: info' || true)
        # With OpenGL off, isSoftwareGl() still reaches for OpenGL when the
        # dynamicgl feature is merely undefined.
        sed -i '/^static inline bool isSoftwareGl()$/,/^#endif/ s/^#if QT_CONFIG(dynamicgl)$/#if QT_CONFIG(opengl) \&\& QT_CONFIG(dynamicgl)/' \
            "$src/src/plugins/platforms/windows/qwindowswindow.cpp"
    fi

    echo "== Qt $qt_package_version for Windows (static; 20 to 45 minutes on two cores)"
    local qt_build=$cache/qt-build-$key
    cmake -S "$src" -B "$qt_build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_INSTALL_PREFIX="$qt_prefix.partial" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake "${qt_options[@]}"
    nice -n 19 cmake --build "$qt_build" -j "$jobs"
    rm -rf "$qt_prefix.partial"
    cmake --install "$qt_build" > /dev/null
    mv "$qt_prefix.partial" "$qt_prefix"
    rm -rf "$qt_build"
}

if [ "$mode" = --has-qt ]; then
    command -v x86_64-w64-mingw32-g++-posix > /dev/null || exit 1
    build_qt
    exit 0
fi

install_packages g++-mingw-w64-x86-64-posix cmake ninja-build googletest dpkg-dev
# Wine recommends these fonts (the packages here come without recommends):
# Liberation has the metrics of the Windows fonts the window is laid out in.
[ "$mode" != --qt ] && install_packages wine wine64 xvfb xauth fonts-liberation fonts-wine
[ "$mode" = all ] && install_packages zip xdotool imagemagick openbox
# The export's JSON library is headers alone: Debian's copy serves.
[ "$mode" != --core ] && install_packages qt6-base-dev-tools qt6-base-dev nlohmann-json3-dev

qt_package_version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools 2> /dev/null || true)
mkdir -p "$cache" "$build"
build_qt
[ "$mode" = --qt ] && exit 0

build_googletest
setup_wine

if [ "$mode" = --core ]; then
    echo "== Core and its tests for Windows"
    cmake -S "$root" -B "$build/core" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_FIND_ROOT_PATH="$gtest_prefix" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_EXE_LINKER_FLAGS=-static -DTABRINTH_BUILD_GUI=OFF -DTABRINTH_BUILD_TESTS=ON > /dev/null
    cmake --build "$build/core" -j "$jobs"
    cd "$build/core"
    # Under a loaded machine Wine now and then fails to start a program at
    # all (no output, a failure in hundredths of a second): a failed test
    # gets one more try, and a real failure fails both.
    ctest --output-on-failure -j "$jobs" --repeat until-pass:2
    exit 0
fi

echo "== Tabrinth for Windows"
full=$build/full
# Qt's own toolchain file chains ours, named here so that a Qt cached from
# another checkout still finds it.
"$qt_prefix/bin/qt-cmake" -S "$root" -B "$full" -G Ninja -DQT_CHAINLOAD_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_FIND_ROOT_PATH="$gtest_prefix" -DCMAKE_BUILD_TYPE=Release -DCMAKE_EXE_LINKER_FLAGS=-static \
    -DTABRINTH_BUILD_TESTS=ON > /dev/null
cmake --build "$full" -j "$jobs"

echo "== Tests under Wine"
(cd "$full" && xvfb-run -a ctest --output-on-failure -j "$jobs" --repeat until-pass:2)

version=$(sed -n 's/^project(tabrinth VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
"$root/scripts/windows-smoke-test.sh" "$full/app/tabrinth.exe" "$full/cli/tabrinth-cli.exe"

echo "== dist/tabrinth-$version-windows-x64.zip"
stage=$build/tabrinth-$version-windows-x64
rm -rf "$stage"
mkdir -p "$stage/licences"
x86_64-w64-mingw32-strip -o "$stage/tabrinth.exe" "$full/app/tabrinth.exe"
x86_64-w64-mingw32-strip -o "$stage/tabrinth-cli.exe" "$full/cli/tabrinth-cli.exe"
sed 's/$/\r/' "$root/packaging/windows/README.txt" | sed "s/@VERSION@/$version/" > "$stage/README.txt"
sed 's/$/\r/' "$root/LICENSE" > "$stage/LICENSE.txt"
sed 's/$/\r/' "$root/CHANGELOG.md" > "$stage/CHANGELOG.txt"
# Qt is linked in statically: its licences, and those of the libraries it
# bundles, go along.
qt_src=$(ls -d "$cache"/qt-src/qt6-base-*/)
for licence in "$qt_src"LICENSES/*; do
    sed 's/$/\r/' "$licence" > "$stage/licences/Qt-$(basename "${licence%.txt}").txt"
done
sed 's/$/\r/' "$qt_src/debian/copyright" > "$stage/licences/Qt-copyright.txt"
for licence in "$qt_src"src/3rdparty/{freetype,harfbuzz-ng,libpng,pcre2,zlib,double-conversion,md4c,tinycbor,easing,sha3,icc}/{LICEN[CS]E*,COPYING,*_LICENSE,*-LICENSE.txt}; do
    [ -f "$licence" ] || continue
    library=$(basename "$(dirname "$licence")")
    sed 's/$/\r/' "$licence" > "$stage/licences/$library-$(basename "${licence%.txt}").txt"
done
mkdir -p "$root/dist"
rm -f "$root/dist/tabrinth-$version-windows-x64.zip"
(cd "$build" && zip -qr9 "$root/dist/tabrinth-$version-windows-x64.zip" "$(basename "$stage")")
ls -l "$root/dist/tabrinth-$version-windows-x64.zip"
