#!/bin/sh
# Screenshots of the chrome on two devices in both languages, from a cached configuration.
# Usage: tests/look/chrome/shoot.sh [BUILD_DIR] [OUT_DIR]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
out=${2:-build/look/chrome}
# The moment the shots are taken at, so that the pickers show the same days on any date.
moment="--now 2027-01-20T12:00 --timezone Asia/Bangkok"
for device in iphone-x android-hd; do
  for lang in en th; do
    dir="$out/$device-$lang"
    rm -rf "$dir"
    mkdir -p "$dir/docs/KELO/Caches"
    # A signed-in user with five menu entries (code 8 is not yet open).
    printf '1\302\2462\302\2464\302\2465\302\2468\342\206\222' > "$dir/docs/KELO/Caches/config.cache"
    printf 'somchai\302\246Somchai Kaewkla\302\246Hello\302\2461234\302\24656' > "$dir/docs/KELO/Caches/pf.cache"
    common="--offscreen --device $device --lang $lang --offline --grant-permissions --uid LOOK-1 $moment"
    (cd "$dir" && "$OLDPWD/$build/bin/kelo" $common --docs docs --script "$here/chrome_menu.kelo")
    (cd "$dir" && "$OLDPWD/$build/bin/kelo_look_chrome" $common --docs docs --script "$here/chrome_dialogs.kelo")
    # Signed out: the drop-down menu offers the sign-in buttons.
    mkdir -p "$dir/signed-out/docs/KELO/Caches"
    cp "$dir/docs/KELO/Caches/config.cache" "$dir/signed-out/docs/KELO/Caches/"
    (cd "$dir/signed-out" && "$OLDPWD/$build/bin/kelo" $common --docs docs --script "$here/chrome_menu.kelo")
  done
done
# Landscape: the chrome in the standard layout.
dir="$out/iphone-x-en-landscape"
rm -rf "$dir"
mkdir -p "$dir/docs/KELO/Caches"
cp "$out/iphone-x-en/docs/KELO/Caches/"*.cache "$dir/docs/KELO/Caches/"
# shellcheck disable=SC2086
(cd "$dir" && "$OLDPWD/$build/bin/kelo" --offscreen --device iphone-x --landscape --lang en --offline --uid LOOK-1 $moment \
  --docs docs --script "$here/chrome_menu.kelo")
echo "screenshots in $out"
