#!/usr/bin/env bash
# Sets the machine up, builds Ferroglint.vst3, installs it into ~/.vst3 and proves that the
# installed bundle runs by rendering a short test signal through it with the command-line host.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=env.sh
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
bash "$root/scripts/setup.sh"
mkdir -p "$root/build"

configure_and_build release -DFERROGLINT_BUILD_TESTS=ON -- Ferroglint_VST3 ferroglint-render

bundle="$root/build/release/source/Ferroglint_artefacts/Release/VST3/Ferroglint.vst3"
installed="$HOME/.vst3/Ferroglint.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$installed"
cp -R "$bundle" "$installed"
echo "installed $installed"

render="$root/build/release/tools/render/ferroglint-render"
for channels in 1 2; do
    "$render" "$installed" --channels "$channels" --rate 48000 --seconds 1 --signal sweep --level -6 \
        beauty=60 beautyType=C beautyFilter=6000 beast=35 beastType=Y beastFilter=OFF output=-3 \
        --wav "$root/build/ferroglint-demo-${channels}ch.wav"
done
