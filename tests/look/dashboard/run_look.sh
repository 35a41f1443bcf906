#!/bin/sh
# Screenshots of the dashboard on three devices in English and Thai.
# Usage: run_look.sh KELO SERVER_URL UID OUT_DIR [OFFLINE_DOCS]
#   KELO          the built runtime (build/bin/kelo)
#   SERVER_URL    the school server base URL, ending in "/" (ignored with OFFLINE_DOCS)
#   UID           a demo device whose account has cards (kelo-school-server demo-devices)
#   OUT_DIR       one folder per device and language is made below it
#   OFFLINE_DOCS  a documents folder with cached "config" and "dash" files: runs offline
set -eu
kelo=$1 server=$2 uid=$3 out=$4 docs=${5:-}
script=$(cd "$(dirname "$0")" && pwd)/dashboard.kelo
kelo=$(cd "$(dirname "$kelo")" && pwd)/$(basename "$kelo")
status=0
for device in iphone-x android-hd ipad; do
  for lang in en th; do
    dir=$out/$device-$lang
    mkdir -p "$dir"
    if [ -n "$docs" ]; then
      rm -rf "$dir/docs" && cp -r "$docs" "$dir/docs"
      net="--offline"
    else
      rm -rf "$dir/docs" && mkdir -p "$dir/docs"
      net="--server $server"
    fi
    # shellcheck disable=SC2086
    if ! (cd "$dir" && timeout 240 "$kelo" --offscreen --grant-permissions --device "$device" --lang "$lang" $net \
          --docs "$dir/docs" --uid "$uid" --log "$dir/events.jsonl" --script "$script"); then
      echo "failed: $device $lang" >&2
      status=1
    fi
  done
done
exit $status
