/*
 * Writes an image as an SVG document whose one image element carries the picture re-encoded as PNG
 * in a Base64 data URI. Process first runs ImageToBase64 over the first 0.8 of progress. Only if
 * that returns 0 does SaveAsBase64 wrap the string in markup and write it over the remaining 0.2.
 * Both steps return 1 when stopped and 2 on failure.
 */
#include "library/imagecodec/svg_writer.h"

#include "library/foundation/output_stream_byte_array.h"
#include "library/foundation/output_stream_file.h"
#include "library/foundation/text_encoders.h"
#include "library/image/image.h"

template <class Stream>
LProcessResult LProcessSVGSave<Stream>::ImageToBase64(LProcessInterface& process, LStringLongTemplate<char>& base64) {
    LSizedArray<unsigned char> png;
    // Failure is detected only through an empty array.
    LImage::Save(m_image, png, LImage::kEncodingPNG);
    // An empty data URI would be a broken document reported as saved.
    if (png.GetSize() == 0) return 2;
    // Without line breaks the text can sit inside the href attribute as one unbroken value.
    LBase64Encode(png.get(), size_t(png.GetSize()), base64, kBase64NoLineBreaks);
    // Stopping is checked only after encoding has finished, so a stop request cannot cut the PNG
    // encoding short.
    if (process.IsToStop()) return 1;
    process.SetProgress(1);
    return 0;
}

template <class Stream>
LProcessResult LProcessSVGSave<Stream>::SaveAsBase64(LProcessInterface& process,
                                                    const LStringLongTemplate<char>& base64) {
    // The same pixel size on the svg and image elements shows the picture at its own size.
    const unsigned width = unsigned(m_image.GetWidthPixels());
    const unsigned height = unsigned(m_image.GetHeightPixels());
    LStringLongTemplate<char> document;
    document.Append("<svg\r\n");
    document.Append(" xmlns=\"http://www.w3.org/2000/svg\"\r\n");
    document.Append(" xmlns:xlink=\"http://www.w3.org/1999/xlink\"\r\n");
    document.Append(" version=\"1.1\"\r\n");
    document.tsprintfappend(" width=\"%u\"\r\n", width);
    document.tsprintfappend(" height=\"%u\">\r\n", height);
    document.Append(" <g>\r\n");
    document.tsprintfappend("    <image x=\"0\" y=\"0\" width=\"%u\" height=\"%u\"\r\n", width, height);
    document.Append("       xlink:href=\"data:image/png;base64,");
    document.Append(base64.c_str());
    document.Append("\"/>\r\n");
    document.Append(" </g>\r\n");
    document.Append("</svg>\r\n");
    // Stopping is checked before anything is written, so a stopped job leaves the stream
    // untouched.
    if (process.IsToStop()) return 1;
    const size_t length = size_t(document.GetLength());
    // A short write counts as failure.
    if (m_stream.Write(reinterpret_cast<const unsigned char*>(document.c_str()), length) != length) return 2;
    return 0;
}

template <class Stream>
LProcessResult Process(LProcessInterface& process, LProcessSVGSave<Stream>& job) {
    LStringLongTemplate<char> base64;
    LProcessResult result;
    {
        // The scope ends this sub-process before the one for writing is made.
        LProcessInterfaceSubProcess sub(process, 0, 0.8);
        result = job.ImageToBase64(sub, base64);
    }
    if (result != 0) return result;
    LProcessInterfaceSubProcess sub(process, 0.8, 0.2);
    return job.SaveAsBase64(sub, base64);
}

// Only these stream types are compiled for the templates above.
template class LProcessSVGSave<LOutputStreamByteArray>;
template class LProcessSVGSave<LOutputStreamFile>;
template LProcessResult Process(LProcessInterface&, LProcessSVGSave<LOutputStreamByteArray>&);
template LProcessResult Process(LProcessInterface&, LProcessSVGSave<LOutputStreamFile>&);
