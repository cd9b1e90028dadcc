#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CTalvexDoc;

// The web player's own files, as the page loads them beside itself.
struct CWebPlayerFiles
{
    std::vector<std::uint8_t> script; // talvex-player.js
    std::vector<std::uint8_t> wasm;   // talvex-player.wasm
};

inline constexpr const char* kWebSceneFile = "scene.tlvx";

// The page that plays `doc` in a browser: index.html (looping; `?frame=N&paused=1` shows
// frame N still), the player's script and WebAssembly, and the scene, into the folder
// `dir` (made when missing). `title` names the movie on the page. Returns an empty text,
// or what went wrong.
std::string WriteWebPage(const std::string& dir, CTalvexDoc& doc, const std::string& title,
                         const CWebPlayerFiles& player);
