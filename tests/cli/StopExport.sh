#!/bin/sh
# Starts an export, sends SIGNAL once its temporary file exists, and checks that the
# process ends with STATUS and leaves nothing in the folder.
# Usage: StopExport.sh TALVEX SCENE FOLDER TARGET SIGNAL STATUS
talvex=$1 scene=$2 folder=$3 target=$4 signal=$5 status=$6
rm -rf "$folder" && mkdir -p "$folder" || exit 1
"$talvex" --export "$folder/$target" "$scene" 2>/dev/null &
pid=$!
tries=0
until ls -A "$folder" | grep -q .; do
  tries=$((tries + 1))
  if [ $tries -gt 2000 ]; then echo "the export never started"; kill -KILL $pid; exit 1; fi
  sleep 0.01
done
kill -"$signal" $pid
wait $pid
rc=$?
if [ "$rc" -ne "$status" ]; then echo "exit status $rc, expected $status"; exit 1; fi
left=$(ls -A "$folder")
if [ -n "$left" ]; then echo "left behind: $left"; exit 1; fi
echo "stopped with $rc, nothing left"
