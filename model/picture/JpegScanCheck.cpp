#include "model/picture/JpegScanCheck.h"

#include <QFile>

#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE
#include <memory>
#include <new>

#include <jpeglib.h>
#include <jerror.h>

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

// How a decode at an eighth of the size ended.
enum class Ending { Whole, RanOut, Stopped, OutOfMemory };

// Only plain data and libjpeg's own pools live here: a fatal error jumps over this frame.
// toTheEnd: read on through the end marker, as the picture reader does once it has every row,
// and judge only whether anything stopped the decoder.
Ending decodeAtAnEighth(jpeg_decompress_struct& info, QuietErrors& errors, bool toTheEnd)
{
    if (setjmp(errors.jump)) {
        if (errors.manager.msg_code == JERR_OUT_OF_MEMORY)
            return Ending::OutOfMemory;
        // A decoder that gave up past the end ran out.
        return errors.source->reachedEnd && !toTheEnd ? Ending::RanOut : Ending::Stopped;
    }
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
    if (!toTheEnd)
        return errors.warnedAfterEnd || progressionUnfinished(info) ? Ending::RanOut : Ending::Whole;
    // The picture reader takes grey, colour and CMYK pictures only.
    if (info.output_components != 1 && info.output_components != 3 && info.output_components != 4)
        return Ending::Stopped;
    jpeg_finish_decompress(&info);
    return Ending::Whole;
}

Ending decodeFile(const QString& path, bool toTheEnd)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return Ending::Stopped;
    const std::unique_ptr<FileSource> source(new (std::nothrow) FileSource);
    if (!source)
        return Ending::OutOfMemory;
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
    const Ending ending = decodeAtAnEighth(info, errors, toTheEnd);
    jpeg_destroy_decompress(&info);
    return ending;
}

} // namespace

bool JpegScanCheck::runsOutOfData(const QString& path)
{
    return decodeFile(path, false) == Ending::RanOut;
}

bool JpegScanCheck::holdsSoundData(const QString& path)
{
    const Ending ending = decodeFile(path, true);
    return ending == Ending::Whole || ending == Ending::OutOfMemory;
}
