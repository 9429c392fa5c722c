#!/usr/bin/env bash
# Brings a fresh Debian 12 machine to the point where Ferroglint builds: the Debian packages the
# build and tests need, and JUCE 8.0.6 from Debian's source package with Debian's patches and ours.
# Safe to run again: it installs only what is missing and reuses an unpacked JUCE tree.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
deps="$root/.deps"
juce_version="8.0.6+ds-2"
juce_dir="$deps/juce-8.0.6"

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

packages=(
    build-essential cmake ninja-build ccache pkg-config dpkg-dev patch xz-utils
    libx11-dev libxrandr-dev libxinerama-dev libxext-dev libxcursor-dev libxcomposite-dev
    libfreetype-dev libfontconfig1-dev libpng-dev libjpeg-dev zlib1g-dev
    libgtest-dev libbenchmark-dev clang libclang-rt-14-dev
    xvfb xauth locales fonts-dejavu-core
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

# The text-conversion tests run under a locale whose decimal separator is a comma.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    echo "setup: generating the de_DE.UTF-8 locale"
    as_root sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
    as_root locale-gen >/dev/null
fi

# Our own patches are part of the tree's identity: a change to them unpacks JUCE afresh.
patch_stamp=$(cat /dev/null "$root"/patches/*.patch 2>/dev/null | sha256sum | cut -c1-16 || true)
if [ -f "$juce_dir/.ferroglint-ready" ] && [ "$(cat "$juce_dir/.ferroglint-ready")" = "$patch_stamp" ]; then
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
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$deps/src"
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror trixie main" > "$apt_dir/sources.list"
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/none"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
          -o "APT::Sandbox::User=root" -o "Debug::NoLocking=1")
echo "setup: fetching JUCE $juce_version (Debian source package)"
apt-get "${apt_opts[@]}" -qq update
rm -rf "$deps/src"/* "$juce_dir"
(cd "$deps/src" && apt-get "${apt_opts[@]}" -qq --download-only source "juce=$juce_version" >/dev/null)
# apt has checked the files against the signed archive index; the uploader key is not on the machine.
if ! dpkg-source -q -x "$deps/src/juce_$juce_version.dsc" "$juce_dir" > "$deps/dpkg-source.log" 2>&1; then
    cat "$deps/dpkg-source.log" >&2
    exit 1
fi

for p in "$root"/patches/*.patch; do
    [ -f "$p" ] || continue
    echo "setup: applying $(basename "$p")"
    patch -s -d "$juce_dir" -p1 < "$p"
done
echo "$patch_stamp" > "$juce_dir/.ferroglint-ready"
echo "setup: JUCE ready in ${juce_dir#$root/}"
