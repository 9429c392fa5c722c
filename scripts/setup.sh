#!/usr/bin/env bash
# Brings a fresh Debian 12 machine to the point where Ferroglint builds: the Debian packages the
# build and tests need, and JUCE from Debian's source package with Debian's patches and ours, in
# .deps/juce. Safe to run again: it installs only what is missing and reuses a finished JUCE tree.
set -euo pipefail
shopt -s nullglob

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
deps="$root/.deps"
# The JUCE source package to build against (the one place its version is written). If the Debian
# source no longer serves this revision, the newest revision of the same upstream version is taken.
juce_pin="8.0.6+ds-2"
juce_dir="$deps/juce"

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

packages=(
    build-essential cmake ninja-build ccache pkg-config dpkg-dev patch xz-utils
    libx11-dev libxrandr-dev libxinerama-dev libxext-dev libxcursor-dev libxcomposite-dev
    libfreetype-dev libfontconfig1-dev libpng-dev libjpeg-dev zlib1g-dev
    libgtest-dev libbenchmark-dev clang libclang-rt-14-dev
    xvfb xauth fonts-dejavu-core
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The tree's record of what it is made of: the pinned package and each of our patches by content.
# A change to any of them unpacks JUCE afresh; CMake checks the same record when it configures.
patch_record() {
    local p
    for p in "$root"/patches/*.patch; do
        echo "patch $(basename "$p") $(sha256sum < "$p" | cut -d' ' -f1)"
    done | LC_ALL=C sort
}
identity=$(echo "pinned $juce_pin"; patch_record)
marker="$juce_dir/.ferroglint-ready"
if [ -f "$marker" ] && [ "$(grep -E '^(pinned|patch) ' "$marker")" = "$identity" ]; then
    exit 0
fi

# A private apt configuration with a deb-src line for trixie, built from the machine's own Debian
# source, so the system's apt setup stays untouched.
mirror=""
for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    # deb822 stanzas: the first one that serves the bookworm suite itself (not its security updates).
    mirror=$(awk 'BEGIN { RS = "" } /(^|\n)Suites:[^\n]*bookworm( |\n|$)/ && /(^|\n)Types:[^\n]*deb/ {
                      if (match($0, /URIs:[ \t]*[^ \t\n]+/)) { u = substr($0, RSTART, RLENGTH); sub(/URIs:[ \t]*/, "", u); print u; exit } }' "$f")
    [ -n "$mirror" ] && break
done
if [ -z "$mirror" ] && [ -f /etc/apt/sources.list ]; then
    mirror=$(awk '$1 == "deb" && $0 ~ / bookworm / { for (i = 2; i <= NF; ++i) if ($i ~ /^[a-z]+:\/\//) { print $i; exit } }' /etc/apt/sources.list)
fi
[ -n "$mirror" ] || { echo "setup: no Debian source found in the apt configuration" >&2; exit 1; }

apt_dir="$deps/apt"
rm -rf "$apt_dir"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror trixie main" > "$apt_dir/sources.list"
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/none"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
          -o "APT::Sandbox::User=root" -o "Debug::NoLocking=1")
apt-get "${apt_opts[@]}" -qq update

served=$(apt-cache "${apt_opts[@]}" showsrc --only-source juce | awk '/^Version:/ { print $2 }' | paste -sd ' ')
juce_version=""
if [[ " $served " == *" $juce_pin "* ]]; then
    juce_version=$juce_pin
else
    upstream=${juce_pin%%[+~-]*}
    for v in $served; do
        [ "${v%%[+~-]*}" = "$upstream" ] || continue
        if [ -z "$juce_version" ] || dpkg --compare-versions "$v" gt "$juce_version"; then
            juce_version=$v
        fi
    done
    if [ -z "$juce_version" ]; then
        echo "setup: the Debian source serves no revision of JUCE $upstream (pinned: $juce_pin; served: ${served:-none})" >&2
        exit 1
    fi
    echo "setup: JUCE $juce_pin is not served by the Debian source; taking $juce_version, the newest revision of JUCE $upstream." \
         "Our patches must apply to it exactly."
fi

# Unpacked and patched beside the current tree, which it replaces only once every patch applied.
staging="$deps/juce.new"
echo "setup: fetching JUCE $juce_version (Debian source package)"
rm -rf "$deps/src" "$staging"
mkdir -p "$deps/src"
(cd "$deps/src" && apt-get "${apt_opts[@]}" -qq --download-only source "juce=$juce_version" >/dev/null)
# apt has checked the files against the signed archive index; the uploader key is not on the machine.
if ! dpkg-source -q --no-copy -x "$deps/src/juce_$juce_version.dsc" "$staging" > "$deps/dpkg-source.log" 2>&1; then
    cat "$deps/dpkg-source.log" >&2
    exit 1
fi

# Every hunk must match its context exactly (no fuzz) and must not be applied already; a patch
# that does not fit this tree stops setup instead of landing somewhere else.
for p in "$root"/patches/*.patch; do
    echo "setup: applying $(basename "$p")"
    if ! log=$(patch -p1 --fuzz=0 --forward --no-backup-if-mismatch --reject-file=- -d "$staging" < "$p" 2>&1); then
        echo "$log" >&2
        echo "setup: patches/$(basename "$p") does not apply exactly to JUCE $juce_version (see above)." \
             "${juce_dir#"$root"/} is left as it was; the partly patched tree is in ${staging#"$root"/}." >&2
        exit 1
    fi
done
{
    echo "# Written by scripts/setup.sh once every patch had applied; CMake checks the pinned and patch lines."
    echo "pinned $juce_pin"
    echo "unpacked $juce_version"
    patch_record
} > "$staging/.ferroglint-ready"
rm -rf "$juce_dir"
mv "$staging" "$juce_dir"
echo "setup: JUCE $juce_version ready in ${juce_dir#"$root"/}"
