/*
 * Writes a folder that plays a document in a browser: the scene bytes, the player's script and
 * WebAssembly, and an index.html built from the document's size, background colour and escaped
 * title. Each file goes through WriteFileAtomically in array order, and the first failure ends the
 * export with a message. Success returns an empty string.
 */
#include "export/WebPage.h"

#include "model/DocumentFile.h"
#include "model/TalvexDoc.h"

#include <filesystem>
#include <system_error>

namespace {

// The title as HTML text: a file name may hold markup characters.
std::string EscapeHtml(const std::string& text)
{
    // Escapes the four characters that could end text or a double-quoted attribute early, since
    // the name appears in both the title element and aria-label. For example, "a<b" becomes
    // "a&lt;b"; every other byte passes through unchanged, UTF-8 sequences included.
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string HexColor(const CTalvexDoc& doc)
{
    constexpr const char* kDigits = "0123456789abcdef";
    std::string hex = "#";
    // Each channel gives two lowercase hex digits, high four bits first, so it must lie in 0 to
    // 255 to index the table. For example, 255, 128, 0 gives "#ff8000".
    for (const int c : {doc.m_byBgRed, doc.m_byBgGreen, doc.m_byBgBlue}) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
    }
    return hex;
}

std::string PageText(const CTalvexDoc& doc, const std::string& title)
{
    // The size appears twice. The canvas's width and height attributes set its drawing size, and
    // in the CSS, min(100vw, width) with the aspect ratio shrinks it in a narrow window without
    // stretching.
    const std::string width = std::to_string(doc.m_nWidth), height = std::to_string(doc.m_nHeight);
    const std::string name = EscapeHtml(title);
    return R"(<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>)" + name + R"(</title>
<link rel="modulepreload" href="talvex-player.js">
<style>
  html, body { margin: 0; background: )" + HexColor(doc) + R"(; }
  canvas { display: block; width: min(100vw, )" + width + R"(px); aspect-ratio: )" + width + " / " + height + R"(; }
  p { font: 16px system-ui, sans-serif; margin: 1em; color: #222; background: #fff; }
</style>
</head>
<body>
<canvas id="movie" width=")" + width + R"(" height=")" + height + R"(" role="img" aria-label=")" + name + R"("></canvas>
<p id="message" role="alert" hidden></p>
<script type="module">
// ?frame=N starts at frame N; with paused=1 the page shows it still.
const query = new URLSearchParams(location.search);
const message = document.getElementById('message');
function fail(text) {
  message.textContent = text;
  message.hidden = false;
  document.body.dataset.state = 'failed';
}
if (location.protocol === 'file:') {
  fail('Open this page from a web server (for example "python3 -m http.server" in its folder): ' +
       'browsers load no player from a file.');
} else {
  try {
    const { createPlayer } = await import('./talvex-player.js');
    window.talvexPlayer = await createPlayer(document.getElementById('movie'), {
      src: ')" + std::string(kWebSceneFile) + R"(', loop: true, autoplay: query.get('paused') !== '1', frame: Number(query.get('frame') ?? 0),
    });
    document.body.dataset.state = 'ready';
  } catch (error) {
    fail(error.message);
  }
}
</script>
</body>
</html>
)";
}

std::vector<std::uint8_t> Bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

} // namespace

std::string WriteWebPage(const std::string& dir, CTalvexDoc& doc, const std::string& title,
                         const CWebPlayerFiles& player)
{
    std::error_code error;
    // Errors from making the folder are ignored here: the is_directory test below fails both when
    // the folder cannot be made and when the path names a file.
    std::filesystem::create_directories(dir, error);
    if (!std::filesystem::is_directory(dir))
        return "cannot write a web page into " + dir + ": it is not a folder that can be made";
    const std::filesystem::path folder(dir);
    // Every payload, the serialized document included, is built before the first write.
    const std::pair<const char*, std::vector<std::uint8_t>> files[] = {
        {kWebSceneFile, WriteDocumentBytes(doc)},
        {"talvex-player.js", player.script},
        {"talvex-player.wasm", player.wasm},
        // The page last: it plays once the rest is there.
        {"index.html", Bytes(PageText(doc, title))},
    };
    // Files already written stay in place when a later one fails.
    for (const auto& [name, bytes] : files) {
        if (!WriteFileAtomically((folder / name).string(), bytes))
            return "cannot write " + (folder / name).string();
    }
    return {};
}
