#include "model/picture/JpegScanCheck.h"

#include <QFile>

#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE
#include <memory>

#include <jpeglib.h>

namespace {

constexpr int kBufferBytes = 64 * 1024;

// Reads the file in blocks; past its end it gives an end-of-image marker, as the picture
// reader does, and notes that the end was reached.
struct FileSource
{
    jpeg_source_mgr manager; // first: libjpeg hands it back as the source
    QFile* file;
    JOCTET buffer[kBufferBytes];
    bool reachedEnd;
};

// Fatal errors jump back to the check; warnings only count once the file's end was reached.
struct QuietErrors
{
    jpeg_error_mgr manager; // first: libjpeg hands it back as the error manager
    std::jmp_buf jump;
    FileSource* source;
    bool warnedAfterEnd;
};

void initSource(j_decompress_ptr) {}

void termSource(j_decompress_ptr) {}

boolean fillInput(j_decompress_ptr info)
{
    auto* source = reinterpret_cast<FileSource*>(info->src);
    const qint64 read = source->file->read(reinterpret_cast<char*>(source->buffer), kBufferBytes);
    source->manager.next_input_byte = source->buffer;
    if (read > 0) {
        source->manager.bytes_in_buffer = size_t(read);
        return TRUE;
    }
    source->reachedEnd = true;
    source->buffer[0] = 0xff;
    source->buffer[1] = JPEG_EOI;
    source->manager.bytes_in_buffer = 2;
    return TRUE;
}

void skipInput(j_decompress_ptr info, long count)
{
    auto* source = reinterpret_cast<FileSource*>(info->src);
    while (count > long(source->manager.bytes_in_buffer)) {
        count -= long(source->manager.bytes_in_buffer);
        fillInput(info);
        if (source->reachedEnd)
            return;
    }
    if (count <= 0)
        return;
    source->manager.next_input_byte += count;
    source->manager.bytes_in_buffer -= size_t(count);
}

[[noreturn]] void quit(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<QuietErrors*>(info->err)->jump, 1);
}

void note(j_common_ptr info, int level)
{
    auto* errors = reinterpret_cast<QuietErrors*>(info->err);
    if (level < 0 && errors->source->reachedEnd)
        errors->warnedAfterEnd = true;
}

// A progressive picture is whole once every coefficient of every component is refined to
// its last bit.
bool progressionUnfinished(const jpeg_decompress_struct& info)
{
    if (!info.progressive_mode || !info.coef_bits)
        return false;
    for (int component = 0; component < info.num_components; ++component) {
        for (int k = 0; k < DCTSIZE2; ++k) {
            if (info.coef_bits[component][k] != 0)
                return true;
        }
    }
    return false;
}

// Only plain data and libjpeg's own pools live here: a fatal error jumps over this frame.
bool decodeRunsOut(jpeg_decompress_struct& info, QuietErrors& errors)
{
    if (setjmp(errors.jump))
        return errors.source->reachedEnd; // a decoder that gave up past the end ran out
    jpeg_create_decompress(&info);
    info.src = &errors.source->manager;
    jpeg_read_header(&info, TRUE);
    info.scale_num = 1;
    info.scale_denom = 8;
    info.dct_method = JDCT_IFAST;
    info.do_fancy_upsampling = FALSE;
    info.do_block_smoothing = FALSE;
    jpeg_start_decompress(&info);
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               info.output_width * JDIMENSION(info.output_components), 1);
    while (info.output_scanline < info.output_height && !errors.warnedAfterEnd)
        jpeg_read_scanlines(&info, row, 1);
    return errors.warnedAfterEnd || progressionUnfinished(info);
}

} // namespace

bool JpegScanCheck::runsOutOfData(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    auto source = std::make_unique<FileSource>();
    source->manager.init_source = initSource;
    source->manager.fill_input_buffer = fillInput;
    source->manager.skip_input_data = skipInput;
    source->manager.resync_to_restart = jpeg_resync_to_restart;
    source->manager.term_source = termSource;
    source->manager.bytes_in_buffer = 0;
    source->manager.next_input_byte = nullptr;
    source->file = &file;
    source->reachedEnd = false;
    QuietErrors errors;
    jpeg_std_error(&errors.manager);
    errors.manager.error_exit = quit;
    errors.manager.emit_message = note;
    errors.source = source.get();
    errors.warnedAfterEnd = false;
    jpeg_decompress_struct info {};
    info.err = &errors.manager;
    const bool runsOut = decodeRunsOut(info, errors);
    jpeg_destroy_decompress(&info);
    return runsOut;
}
