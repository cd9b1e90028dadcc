#!/bin/sh
# Builds the web player's WebAssembly (Talvex's model, engine and frame layout, with the
# player's C functions) with Debian's Emscripten, into the file named (default:
# web/talvex-player.wasm). The sources are the talvex_core and talvex_draw lists of
# src/CMakeLists.txt.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/web/talvex-player.wasm}
sources=$(sed -n '/^add_library(talvex_core/,/^)/p;/^add_library(talvex_draw/,/^)/p' "$root/src/CMakeLists.txt" \
          | sed -n 's#^ *\([a-zA-Z/]*\.cpp\)$#src/\1#p')
exports=_talvex_input,_talvex_load,_talvex_message,_talvex_width,_talvex_height,_talvex_length,_talvex_background
exports=$exports,_talvex_frame,_talvex_batches,_talvex_texture,_talvex_quad_vertices,_talvex_quad_tex_coords
exports=$exports,_talvex_quad_colors,_talvex_quad_count,_talvex_projection,_talvex_scissor
cd "$root"
# Relative paths, so that the file does not depend on where the tree lies.
em++ -std=c++20 -Os -fwasm-exceptions -Isrc $sources src/web/PlayerApi.cpp -o "$out" \
     -sSTANDALONE_WASM=1 --no-entry -sALLOW_MEMORY_GROWTH=1 -sEXPORTED_FUNCTIONS=$exports
