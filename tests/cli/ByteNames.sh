#!/bin/sh
# Names that are no valid UTF-8 reach the file system as given: a scene named with a
# byte 0xFF opens, and the export, the snapshot and the frames take the names asked for.
# Usage: ByteNames.sh TALVEX SCENE FOLDER
talvex=$1 scene=$2 folder=$3
rm -rf "$folder" && mkdir -p "$folder" || exit 1
bad=$(printf 'bad\377')
cp "$scene" "$folder/in$bad.tlvx" || exit 1
"$talvex" --export "$folder/$bad.gif" --frames 0-1 "$folder/in$bad.tlvx" || exit 1
"$talvex" --snapshot "$folder/$bad.png" --size 40x30 "$folder/in$bad.tlvx" || exit 1
"$talvex" --export-png "$folder/frames$bad" --frames 0-0 "$folder/in$bad.tlvx" || exit 1
for name in "$bad.gif" "$bad.png" "frames$bad/frame_00000.png"; do
  [ -s "$folder/$name" ] || { echo "missing: $name"; ls "$folder"; exit 1; }
done
echo "every name kept its bytes"
