#include "export/WebPSink.h"

#include "export/MovieTiming.h"
#include "export/TemporaryTarget.h"

#include <webp/mux.h>

#include <cstdio>
#include <memory>

namespace {

// The fastest lossless effort: a movie has many frames, and more effort saves little
// on particles.
constexpr int kLosslessLevel = 0;

} // namespace

CWebPSink::~CWebPSink()
{
    if (m_encoder)
        WebPAnimEncoderDelete(m_encoder);
}

bool CWebPSink::Open(const std::string& path, const CSinkSettings& settings)
{
    if (settings.width > WEBP_MAX_DIMENSION || settings.height > WEBP_MAX_DIMENSION)
        return Fail("a WebP picture is at most " + std::to_string(WEBP_MAX_DIMENSION) + " pixels wide and high");
    m_path = path;
    m_rate = settings.rate;
    if (!WebPConfigInit(&m_config))
        return Fail("the WebP library does not match its headers");
    const bool bLossy = settings.quality >= 0;
    if (!bLossy) {
        WebPConfigLosslessPreset(&m_config, kLosslessLevel);
    } else {
        m_config.quality = static_cast<float>(settings.quality);
        m_config.method = 4;
    }
    m_config.thread_level = 1;
    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options) || !WebPValidateConfig(&m_config))
        return Fail("the WebP library does not match its headers");
    options.anim_params.loop_count = 0; // forever
    // Small particles on a flat background often code smaller losslessly: a lossy movie
    // lets the encoder choose, frame by frame.
    options.allow_mixed = bLossy ? 1 : 0;
    // Key frames every 3 to 5 frames came out smaller on particle movies than the
    // library's defaults (measured: 5 to 10 per cent).
    if (bLossy) {
        options.kmin = 3;
        options.kmax = 5;
    }
    m_encoder = WebPAnimEncoderNew(settings.width, settings.height, &options);
    return m_encoder != nullptr || Fail("out of memory");
}

bool CWebPSink::Add(const QImage& source, int)
{
    const QImage picture = source.convertToFormat(QImage::Format_RGBA8888);
    WebPPicture frame;
    if (!WebPPictureInit(&frame))
        return Fail("the WebP library does not match its headers");
    frame.use_argb = 1;
    frame.width = picture.width();
    frame.height = picture.height();
    if (!WebPPictureImportRGBA(&frame, picture.constBits(), static_cast<int>(picture.bytesPerLine())))
        return Fail("out of memory");
    const bool bAdded = WebPAnimEncoderAdd(m_encoder, &frame, m_nTimestamp, &m_config);
    WebPPictureFree(&frame);
    m_nTimestamp = static_cast<int>(m_rate.StartOf(++m_nAdded, 1000));
    return bAdded || Fail(WebPAnimEncoderGetError(m_encoder));
}

bool CWebPSink::Finish()
{
    WebPData data;
    WebPDataInit(&data);
    if (!WebPAnimEncoderAdd(m_encoder, nullptr, m_nTimestamp, nullptr) || !WebPAnimEncoderAssemble(m_encoder, &data))
        return Fail(WebPAnimEncoderGetError(m_encoder));
    const std::unique_ptr<WebPData, void (*)(WebPData*)> owner(&data, WebPDataClear);
    std::string error;
    return WriteWholeFile(m_path, data.bytes, data.size, error) || Fail(error);
}
