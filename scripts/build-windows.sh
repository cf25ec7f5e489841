#!/usr/bin/env bash
# Cross-builds Tabrinth for 64-bit Windows on Debian with MinGW-w64 and runs
# the tests under Wine.
#
#   scripts/build-windows.sh           Qt for Windows (built once, then cached),
#                                      tabrinth.exe and tabrinth-cli.exe with
#                                      the charts, every test under Wine, the
#                                      smoke test, and
#                                      dist/tabrinth-<version>-windows-x64.zip
#   scripts/build-windows.sh --core    the Qt-free core and its tests only
#   scripts/build-windows.sh --qt      only build (or find) Qt for Windows
#   scripts/build-windows.sh --has-qt  succeeds when Qt for Windows is cached
#   scripts/build-windows.sh --pack-qt FILE
#                                      writes the cached Qt for Windows (built
#                                      or unpacked first when missing) to FILE,
#                                      one .tar.xz another machine can use
#
#   TABRINTH_QT_WINDOWS_ARCHIVE=FILE   unpack Qt for Windows from FILE (made by
#                                      --pack-qt) instead of building it, when
#                                      its cache key matches this build's
#   TABRINTH_QT_NO_BUILD=1             never build Qt: when it is neither cached
#                                      nor in TABRINTH_QT_WINDOWS_ARCHIVE, say
#                                      so and exit with status 75
#   TABRINTH_QT_SOURCE_ARCHIVES=DIR    where qtsvg-V.tar.xz and qtcharts-V.tar.xz
#                                      are, when apt-get source cannot get
#                                      Debian's; checked against the SHA-256
#                                      list below
#
# Qt is Debian's own qt6-base source, the same version as the Linux build,
# linked statically: each program is one self-contained .exe. Qt SVG and Qt
# Charts of the same version are built on top of it. The host tools (moc,
# rcc, uic) are Debian's. The built Qt is cached under
# ${XDG_CACHE_HOME:-~/.cache}/tabrinth, keyed by its versions and options.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-all}
pack_file=""
case $mode in
all | --core | --qt | --has-qt) [ $# -le 1 ] || mode=bad ;;
--pack-qt) if [ $# -eq 2 ] && [ -n "$2" ]; then pack_file=$(realpath -m "$2"); else mode=bad; fi ;;
*) mode=bad ;;
esac
if [ "$mode" = bad ]; then
    echo "usage: $0 [--core | --qt | --has-qt | --pack-qt FILE]" >&2
    exit 2
fi

build=${TABRINTH_WINDOWS_BUILD_DIR:-$root/build-windows}
cache=${TABRINTH_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/tabrinth}
toolchain=$root/cmake/mingw-w64-x86_64.cmake
jobs=${TABRINTH_JOBS:-$(nproc)}
# The same Qt as the Linux build: the source of the installed qt6-base.
qt_package_version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools 2> /dev/null || true)
# Qt SVG and Qt Charts, of qtbase's upstream version.
qt_modules=(qtsvg qtcharts)
# The upstream source archives of those modules TABRINTH_QT_SOURCE_ARCHIVES
# may hold (git archive of the upstream tags, the versions Debian 12 ships).
declare -A qt_source_sha256=(
    [qtsvg-6.4.2.tar.xz]=522dad4b3cf6d01d0c00e414b0df9691e0a96b78d019d4e8a092f1892721a271
    [qtcharts-6.4.2.tar.xz]=7a93cef9290e1c534c8449bfb3058a741a175c604b3f5254ed3cbafad57567ae
)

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

# The cache keys: qtbase's from its Debian version, its options and the
# compiler; the whole Qt's from qtbase's key and the versions of Qt SVG and
# Qt Charts, written in its prefix as tabrinth-qt-key.txt.
qt_keys() {
    qt_version=${qt_package_version%%[+~-]*}
    local base_key module
    base_key=$(printf '%s\n' "$qt_package_version" "${qt_options[@]}" "$(x86_64-w64-mingw32-g++-posix -dumpfullversion)" |
        sha256sum | cut -c1-12)
    qtbase_prefix=$cache/qt-$qt_package_version-mingw-static-$base_key
    qt_key_text="qtbase $base_key"
    for module in "${qt_modules[@]}"; do
        qt_key_text+=$'\n'"$module $qt_version"
    done
    qt_key=$(printf '%s\n' "$qt_key_text" | sha256sum | cut -c1-12)
    qt_prefix=$cache/qt-$qt_package_version-mingw-static-charts-$qt_key
}

# The key text of a Qt prefix. One put together by hand, without
# tabrinth-qt-key.txt, names qtbase's key in BUILD-INFO.txt, and the modules'
# versions are those it installed.
prefix_key_text() {
    local prefix=$1 module name version
    if [ -f "$prefix/tabrinth-qt-key.txt" ]; then
        cat "$prefix/tabrinth-qt-key.txt"
        return
    fi
    version=$(grep -o 'cache key [0-9a-f]\{12\}' "$prefix/BUILD-INFO.txt" 2> /dev/null | head -n 1 | cut -d' ' -f3 || true)
    printf 'qtbase %s\n' "${version:-unknown}"
    for module in "${qt_modules[@]}"; do
        name=$(module_name "$module")
        version=$(sed -n 's/^set(PACKAGE_VERSION "\(.*\)")$/\1/p' \
            "$prefix/lib/cmake/Qt6$name/Qt6${name}ConfigVersionImpl.cmake" 2> /dev/null | head -n 1 || true)
        printf '%s %s\n' "$module" "${version:-none}"
    done
}

# qtsvg -> Svg, qtcharts -> Charts
module_name() {
    local word=${1#qt}
    printf '%s\n' "${word^}"
}

# Qt for Windows from an archive --pack-qt wrote, when its key is this
# build's; otherwise says why and fails.
unpack_qt_archive() {
    local archive=$1 tmp=$cache/qt-unpack.partial top got
    if [ ! -f "$archive" ]; then
        echo "TABRINTH_QT_WINDOWS_ARCHIVE: there is no $archive: not used"
        return 1
    fi
    echo "== Qt for Windows from $archive"
    rm -rf "$tmp"
    mkdir -p "$tmp"
    if ! tar -xJf "$archive" -C "$tmp"; then
        rm -rf "$tmp"
        echo "$archive does not unpack: not used"
        return 1
    fi
    top=$(find "$tmp" -mindepth 1 -maxdepth 1 -type d)
    if [ -z "$top" ] || [ "$(printf '%s\n' "$top" | wc -l)" -ne 1 ] || [ ! -x "$top/bin/qt-cmake" ]; then
        rm -rf "$tmp"
        echo "$archive holds no Qt prefix (one folder with bin/qt-cmake): not used"
        return 1
    fi
    got=$(prefix_key_text "$top")
    if [ "$got" != "$qt_key_text" ]; then
        rm -rf "$tmp"
        echo "$archive holds Qt for another build: its key is [${got//$'\n'/, }], this build's [${qt_key_text//$'\n'/, }]: not used"
        return 1
    fi
    printf '%s\n' "$qt_key_text" > "$top/tabrinth-qt-key.txt"
    rm -rf "$qt_prefix"
    mv "$top" "$qt_prefix"
    rm -rf "$tmp"
}

# apt-get source needs a deb-src entry for the suite the binaries come from.
enable_deb_src() {
    [ -n "${deb_src_enabled:-}" ] && return 0
    deb_src_enabled=1
    apt-get source --print-uris -qq "qt6-base=$qt_package_version" > /dev/null 2>&1 && return 0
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
}

# Debian's qt6-base source, unpacked once into the cache.
qtbase_source() {
    qtbase_src=$cache/qt-src/qt6-base-${qt_package_version%-*}
    [ -d "$qtbase_src" ] && return 0
    enable_deb_src
    local download=$cache/qt-src/download
    rm -rf "$download"
    mkdir -p "$download"
    (cd "$download" && apt-get source -qq "qt6-base=$qt_package_version" 2>&1 | grep -v '^dpkg-source: info' || true)
    if [ ! -d "$download/$(basename "$qtbase_src")" ]; then
        echo "apt-get source qt6-base=$qt_package_version gave no source" >&2
        exit 1
    fi
    # With OpenGL off, isSoftwareGl() still reaches for OpenGL when the
    # dynamicgl feature is merely undefined.
    sed -i '/^static inline bool isSoftwareGl()$/,/^#endif/ s/^#if QT_CONFIG(dynamicgl)$/#if QT_CONFIG(opengl) \&\& QT_CONFIG(dynamicgl)/' \
        "$download/$(basename "$qtbase_src")/src/plugins/platforms/windows/qwindowswindow.cpp"
    mv "$download/$(basename "$qtbase_src")" "$qtbase_src"
    rm -rf "$download"
}

# The source of Qt SVG or Qt Charts, of qtbase's version: Debian's when
# apt-get source gives it, otherwise the upstream archive in
# TABRINTH_QT_SOURCE_ARCHIVES whose SHA-256 is in the list above.
qt_module_source() {
    local module=$1 package=qt6-${1#qt} version archive got want found
    module_src=$cache/qt-src/$module-$qt_version
    [ -d "$module_src" ] && return 0
    local download=$cache/qt-src/download
    rm -rf "$download"
    mkdir -p "$download"
    enable_deb_src
    version=$(apt-cache showsrc "$package" 2> /dev/null | sed -n 's/^Version: //p' | grep -m 1 "^$qt_version-" || true)
    if [ -n "$version" ] && (cd "$download" && apt-get source -qq "$package=$version" > /dev/null 2>&1); then
        found=$(find "$download" -mindepth 1 -maxdepth 1 -type d -name "$package-*" | head -n 1)
        if [ -n "$found" ]; then
            echo "$module $qt_version: Debian's $package $version source"
            mv "$found" "$module_src"
            rm -rf "$download"
            return 0
        fi
    fi
    archive=${TABRINTH_QT_SOURCE_ARCHIVES:-}/$module-$qt_version.tar.xz
    if [ -z "${TABRINTH_QT_SOURCE_ARCHIVES:-}" ] || [ ! -f "$archive" ]; then
        echo "apt-get source gave no $package ${version:-$qt_version}, and TABRINTH_QT_SOURCE_ARCHIVES" \
            "(${TABRINTH_QT_SOURCE_ARCHIVES:-not set}) holds no $module-$qt_version.tar.xz" >&2
        exit 1
    fi
    want=${qt_source_sha256[$module-$qt_version.tar.xz]:-}
    got=$(sha256sum < "$archive" | cut -d' ' -f1)
    if [ -z "$want" ]; then
        echo "$archive: $0 lists no SHA-256 for it (it has $got)" >&2
        exit 1
    fi
    if [ "$got" != "$want" ]; then
        echo "$archive: its SHA-256 is $got, not $want" >&2
        exit 1
    fi
    echo "$module $qt_version: $archive"
    tar -xJf "$archive" -C "$download"
    mv "$download/$module-everywhere-src-$qt_version" "$module_src"
    rm -rf "$download"
}

# qtbase for Windows, built from Debian's source once and cached.
build_qtbase() {
    [ -x "$qtbase_prefix/bin/qt-cmake" ] && return 0
    qtbase_source
    echo "== Qt $qt_package_version for Windows (static; 35 to 60 minutes on two cores)"
    local qt_build
    qt_build=$cache/qt-build-$(basename "$qtbase_prefix")
    cmake -S "$qtbase_src" -B "$qt_build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_INSTALL_PREFIX="$qtbase_prefix.partial" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake "${qt_options[@]}"
    nice -n 19 cmake --build "$qt_build" -j "$jobs"
    rm -rf "$qtbase_prefix.partial"
    cmake --install "$qt_build" > /dev/null
    mv "$qtbase_prefix.partial" "$qtbase_prefix"
    rm -rf "$qt_build"
}

# Qt SVG or Qt Charts, built with the prefix's own qt-cmake and installed
# into it.
build_qt_module() {
    local module=$1 prefix=$2
    qt_module_source "$module"
    echo "== Qt $(module_name "$module") $qt_version for Windows"
    local module_build=$cache/$module-build
    rm -rf "$module_build"
    "$prefix/bin/qt-cmake" -S "$module_src" -B "$module_build" -G Ninja \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DQT_CHAINLOAD_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF > /dev/null
    nice -n 19 cmake --build "$module_build" -j "$jobs"
    cmake --install "$module_build" > /dev/null
    rm -rf "$module_build"
}

# The licence texts the zip carries: Qt's and those of the libraries qtbase
# brings along, Qt SVG's and Qt Charts'. They are kept in the prefix, so an
# archive --pack-qt writes carries them too.
qt_licences() {
    local to=$1/licences licence library module name
    [ -f "$to/Qt-copyright.txt" ] && [ -f "$to/QtCharts-GPL-3.0-only.txt" ] && return 0
    qtbase_source
    rm -rf "$to.partial"
    mkdir -p "$to.partial"
    for licence in "$qtbase_src"/LICENSES/*; do
        cp "$licence" "$to.partial/Qt-$(basename "${licence%.txt}").txt"
    done
    cp "$qtbase_src/debian/copyright" "$to.partial/Qt-copyright.txt"
    for licence in "$qtbase_src"/src/3rdparty/{freetype,harfbuzz-ng,libpng,pcre2,zlib,double-conversion,md4c,tinycbor,easing,sha3,icc}/{LICEN[CS]E*,COPYING,*_LICENSE,*-LICENSE.txt}; do
        [ -f "$licence" ] || continue
        library=$(basename "$(dirname "$licence")")
        cp "$licence" "$to.partial/$library-$(basename "${licence%.txt}").txt"
    done
    for module in "${qt_modules[@]}"; do
        qt_module_source "$module"
        name=Qt$(module_name "$module")
        for licence in "$module_src"/LICENSES/* "$module_src"/src/svg/XSVG_LICENSE.txt; do
            [ -f "$licence" ] || continue
            cp "$licence" "$to.partial/$name-$(basename "${licence%.txt}").txt"
        done
        [ -f "$module_src/debian/copyright" ] && cp "$module_src/debian/copyright" "$to.partial/$name-copyright.txt"
    done
    rm -rf "$to"
    mv "$to.partial" "$to"
}

# Qt for Windows with Qt SVG and Qt Charts: cached, unpacked from
# TABRINTH_QT_WINDOWS_ARCHIVE, or built.
build_qt() {
    [ "$mode" = --core ] && return 0
    if [ -z "$qt_package_version" ]; then
        [ "$mode" = --has-qt ] && exit 1
        echo "qt6-base-dev-tools is not installed" >&2
        exit 1
    fi
    qt_keys
    [ -x "$qt_prefix/bin/qt-cmake" ] && return 0
    [ "$mode" = --has-qt ] && exit 1
    if [ -n "${TABRINTH_QT_WINDOWS_ARCHIVE:-}" ] && unpack_qt_archive "$TABRINTH_QT_WINDOWS_ARCHIVE"; then
        return 0
    fi
    if [ -n "${TABRINTH_QT_NO_BUILD:-}" ]; then
        echo "Qt for Windows is neither cached nor in TABRINTH_QT_WINDOWS_ARCHIVE, and TABRINTH_QT_NO_BUILD is set"
        exit 75
    fi
    build_qtbase
    rm -rf "$qt_prefix.partial"
    cp -a "$qtbase_prefix" "$qt_prefix.partial"
    local module
    for module in "${qt_modules[@]}"; do
        build_qt_module "$module" "$qt_prefix.partial"
    done
    qt_licences "$qt_prefix.partial"
    printf '%s\n' "$qt_key_text" > "$qt_prefix.partial/tabrinth-qt-key.txt"
    mv "$qt_prefix.partial" "$qt_prefix"
}

if [ "$mode" = --has-qt ]; then
    command -v x86_64-w64-mingw32-g++-posix > /dev/null || exit 1
    build_qt
    exit 0
fi

install_packages g++-mingw-w64-x86-64-posix cmake ninja-build googletest dpkg-dev
# Wine recommends these fonts (the packages here come without recommends):
# Liberation has the metrics of the Windows fonts the window is laid out in.
case $mode in all | --core) install_packages wine wine64 xvfb xauth fonts-liberation fonts-wine ;; esac
[ "$mode" = all ] && install_packages zip xdotool imagemagick openbox
# The export's JSON library is headers alone: Debian's copy serves.
[ "$mode" != --core ] && install_packages qt6-base-dev-tools qt6-base-dev nlohmann-json3-dev

qt_package_version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools 2> /dev/null || true)
mkdir -p "$cache" "$build"
build_qt
[ "$mode" = --qt ] && exit 0
if [ "$mode" = --pack-qt ]; then
    qt_licences "$qt_prefix"
    echo "== $pack_file"
    mkdir -p "$(dirname "$pack_file")"
    tar -C "$(dirname "$qt_prefix")" -cJf "$pack_file.partial" "$(basename "$qt_prefix")"
    mv "$pack_file.partial" "$pack_file"
    ls -l "$pack_file"
    exit 0
fi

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
configure_log=$("$qt_prefix/bin/qt-cmake" -S "$root" -B "$full" -G Ninja -DQT_CHAINLOAD_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_FIND_ROOT_PATH="$gtest_prefix" -DCMAKE_BUILD_TYPE=Release -DCMAKE_EXE_LINKER_FLAGS=-static \
    -DTABRINTH_BUILD_TESTS=ON 2>&1) || { printf '%s\n' "$configure_log" >&2; exit 1; }
# The Windows programs draw the charts: a Qt without Charts or SVG is a fault.
if grep -q "building without the charts" <<< "$configure_log"; then
    echo "$qt_prefix lacks Qt Charts or Qt SVG" >&2
    exit 1
fi
cmake --build "$full" -j "$jobs"

echo "== Tests under Wine"
(cd "$full" && xvfb-run -a ctest --output-on-failure -j "$jobs" --repeat until-pass:2)

version=$(sed -n 's/^project(tabrinth VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
echo "== dist/tabrinth-$version-windows-x64.zip"
stage=$build/tabrinth-$version-windows-x64
rm -rf "$stage"
mkdir -p "$stage/licences"
x86_64-w64-mingw32-strip -o "$stage/tabrinth.exe" "$full/app/tabrinth.exe"
x86_64-w64-mingw32-strip -o "$stage/tabrinth-cli.exe" "$full/cli/tabrinth-cli.exe"
sed 's/$/\r/' "$root/packaging/windows/README.txt" | sed "s/@VERSION@/$version/" > "$stage/README.txt"
sed 's/$/\r/' "$root/LICENSE" > "$stage/LICENSE.txt"
sed 's/$/\r/' "$root/CHANGELOG.md" > "$stage/CHANGELOG.txt"
# What tabrinth-cli follow --json writes, where its --help says.
mkdir -p "$stage/docs"
for doc in follow-events-v1.md follow-event-schema-v1.json; do
    sed 's/$/\r/' "$root/docs/$doc" > "$stage/docs/$doc"
done
# The data files the programs read (the skill caps), byte for byte, in the
# folder data beside them, where they look first: what the Linux package
# installs in /usr/share/tabrinth/data.
mkdir -p "$stage/data"
cp "$root"/data/*.csv "$stage/data/"
# Qt is linked in statically: its licences, those of the libraries it
# bundles, and Qt SVG's and Qt Charts' go along.
qt_licences "$qt_prefix"
for licence in "$qt_prefix"/licences/*; do
    sed 's/$/\r/' "$licence" > "$stage/licences/$(basename "$licence")"
done
# The smoke test runs the programs as they ship.
"$root/scripts/windows-smoke-test.sh" "$stage/tabrinth.exe" "$stage/tabrinth-cli.exe"
mkdir -p "$root/dist"
rm -f "$root/dist/tabrinth-$version-windows-x64.zip"
(cd "$build" && zip -qr9 "$root/dist/tabrinth-$version-windows-x64.zip" "$(basename "$stage")")
ls -l "$root/dist/tabrinth-$version-windows-x64.zip"
