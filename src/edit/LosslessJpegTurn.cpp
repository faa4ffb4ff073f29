#include "edit/LosslessJpegTurn.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

namespace lumo {

namespace {

struct TTurnErrors {
    jpeg_error_mgr pub;
    jmp_buf jump;
};

void OnTurnError(j_common_ptr cinfo) {
    longjmp(reinterpret_cast<TTurnErrors*>(cinfo->err)->jump, 1);
}

void OnTurnMessage(j_common_ptr cinfo, int level) {
    if (level < 0)
        cinfo->err->num_warnings++;
}

bool Transposes(TOrientationOp op) {
    return op == TOrientationOp::RotateLeft90 || op == TOrientationOp::RotateRight90;
}

// The libjpeg part runs in frames without C++ objects, so an error jump skips no destructor.
struct TTurnJob {
    const unsigned char* data;
    unsigned long size;
    TOrientationOp op;
    TTurnErrors err;
    jpeg_decompress_struct src;
    jpeg_compress_struct dst;
    bool srcMade;
    bool dstMade;
    bool perfect;
    jvirt_barray_ptr dstCoef[MAX_COMPONENTS];
    unsigned char* out;
    unsigned long outSize;
    unsigned long trailerAt; // where the data after the end of the picture begins
};

void Destroy(TTurnJob& job) {
    if (job.dstMade)
        jpeg_destroy_compress(&job.dst);
    if (job.srcMade)
        jpeg_destroy_decompress(&job.src);
    job.dstMade = job.srcMade = false;
}

// The MCU in pixels; false for streams this transform leaves alone.
bool McuSize(const jpeg_decompress_struct& src, int* w, int* h) {
    if (src.data_precision != 8 || src.num_components < 1 || src.num_components > MAX_COMPONENTS)
        return false;
    if (src.num_components == 1) {
        // A single component is coded block by block, whatever its sampling says.
        if (src.comp_info[0].h_samp_factor != 1 || src.comp_info[0].v_samp_factor != 1)
            return false;
        *w = *h = DCTSIZE;
        return true;
    }
    *w = src.max_h_samp_factor * DCTSIZE;
    *h = src.max_v_samp_factor * DCTSIZE;
    return true;
}

bool ReadSource(TTurnJob& job) {
    jpeg_std_error(&job.err.pub);
    job.err.pub.error_exit = OnTurnError;
    job.err.pub.emit_message = OnTurnMessage;
    job.src.err = &job.err.pub;
    job.dst.err = &job.err.pub;
    if (setjmp(job.err.jump)) {
        Destroy(job);
        return false;
    }
    jpeg_create_decompress(&job.src);
    job.srcMade = true;
    jpeg_mem_src(&job.src, job.data, job.size);
    for (int m = 0; m < 16; ++m)
        jpeg_save_markers(&job.src, JPEG_APP0 + m, 0xFFFF);
    jpeg_save_markers(&job.src, JPEG_COM, 0xFFFF);
    jpeg_read_header(&job.src, TRUE);
    int mcuW = 0, mcuH = 0;
    if (!McuSize(job.src, &mcuW, &mcuH)) {
        Destroy(job);
        return false;
    }
    job.perfect = IsPerfectTurn(int(job.src.image_width), int(job.src.image_height), mcuW, mcuH, job.op);
    if (!job.perfect)
        Destroy(job);
    return true;
}

JDIMENSION RoundUp(JDIMENSION a, int b) {
    return (a + JDIMENSION(b) - 1) / JDIMENSION(b) * JDIMENSION(b);
}

bool SameTable(const JHUFF_TBL* a, const JHUFF_TBL* b) {
    if (!a || !b)
        return false;
    if (std::memcmp(a->bits, b->bits, sizeof(a->bits)) != 0)
        return false;
    int count = 0;
    for (int i = 1; i <= 16; ++i)
        count += a->bits[i];
    return count <= 256 && std::memcmp(a->huffval, b->huffval, size_t(count)) == 0;
}

// Whether a sequential source is coded with the tables a new stream gets by default (as
// cameras do): then the new stream keeps them and a turn back gives the same bytes.
bool CodedWithStandardTables(const jpeg_decompress_struct& src, const jpeg_compress_struct& dst) {
    for (int ci = 0; ci < src.num_components; ++ci) {
        const jpeg_component_info& s = src.comp_info[ci];
        const jpeg_component_info& d = dst.comp_info[ci];
        if (s.dc_tbl_no != d.dc_tbl_no || s.ac_tbl_no != d.ac_tbl_no)
            return false;
        if (!SameTable(src.dc_huff_tbl_ptrs[s.dc_tbl_no], dst.dc_huff_tbl_ptrs[d.dc_tbl_no]) ||
            !SameTable(src.ac_huff_tbl_ptrs[s.ac_tbl_no], dst.ac_huff_tbl_ptrs[d.ac_tbl_no]))
            return false;
    }
    return true;
}

void SetUpDestination(TTurnJob& job) {
    jpeg_decompress_struct& src = job.src;
    jpeg_compress_struct& dst = job.dst;
    jpeg_copy_critical_parameters(&src, &dst);
    // The source's JFIF segment is copied as it is, like every other APPn segment.
    dst.write_JFIF_header = FALSE;
    if (Transposes(job.op)) {
        std::swap(dst.image_width, dst.image_height);
        for (int ci = 0; ci < dst.num_components; ++ci)
            std::swap(dst.comp_info[ci].h_samp_factor, dst.comp_info[ci].v_samp_factor);
        // A transposed block needs its quantisers transposed too.
        for (JQUANT_TBL* q : dst.quant_tbl_ptrs) {
            if (!q)
                continue;
            for (int i = 0; i < DCTSIZE; ++i)
                for (int k = i + 1; k < DCTSIZE; ++k)
                    std::swap(q->quantval[i * DCTSIZE + k], q->quantval[k * DCTSIZE + i]);
        }
    }
    dst.restart_interval = src.restart_interval;
    dst.arith_code = src.arith_code;
    if (src.progressive_mode)
        jpeg_simple_progression(&dst);
    else if (!src.arith_code)
        dst.optimize_coding = CodedWithStandardTables(src, dst) ? FALSE : TRUE;
}

void CopyMarkers(TTurnJob& job) {
    for (jpeg_saved_marker_ptr m = job.src.marker_list; m; m = m->next) {
        const bool adobe =
            m->marker == JPEG_APP0 + 14 && m->data_length >= 5 && std::memcmp(m->data, "Adobe", 5) == 0;
        if (adobe && job.dst.write_Adobe_marker)
            continue; // written by the encoder with the colour transform it uses
        jpeg_write_marker(&job.dst, int(m->marker), m->data, m->data_length);
    }
}

// Moves one block: `in` as stored in the source, `out` as the turned picture needs it.
void TurnBlock(const JCOEF* in, JCOEF* out, TOrientationOp op) {
    for (int v = 0; v < DCTSIZE; ++v)
        for (int u = 0; u < DCTSIZE; ++u) {
            // Mirroring a direction negates the coefficients of odd frequency in it.
            switch (op) {
            case TOrientationOp::FlipHorz:
                out[v * DCTSIZE + u] = JCOEF((u & 1) ? -in[v * DCTSIZE + u] : in[v * DCTSIZE + u]);
                break;
            case TOrientationOp::FlipVert:
                out[v * DCTSIZE + u] = JCOEF((v & 1) ? -in[v * DCTSIZE + u] : in[v * DCTSIZE + u]);
                break;
            case TOrientationOp::Rotate180:
                out[v * DCTSIZE + u] = JCOEF(((u + v) & 1) ? -in[v * DCTSIZE + u] : in[v * DCTSIZE + u]);
                break;
            case TOrientationOp::RotateRight90: // transposed, then mirrored left to right
                out[v * DCTSIZE + u] = JCOEF((u & 1) ? -in[u * DCTSIZE + v] : in[u * DCTSIZE + v]);
                break;
            case TOrientationOp::RotateLeft90: // transposed, then mirrored top to bottom
                out[v * DCTSIZE + u] = JCOEF((v & 1) ? -in[u * DCTSIZE + v] : in[u * DCTSIZE + v]);
                break;
            }
        }
}

bool Transform(TTurnJob& job) {
    if (setjmp(job.err.jump)) {
        Destroy(job);
        return false;
    }
    jpeg_decompress_struct& src = job.src;
    jpeg_compress_struct& dst = job.dst;
    const bool transposes = Transposes(job.op);
    // The turned planes, padded to whole MCUs like the source's; requested before the
    // source's coefficients are read so that the memory manager makes them together.
    JDIMENSION srcW[MAX_COMPONENTS], srcH[MAX_COMPONENTS];
    for (int ci = 0; ci < src.num_components; ++ci) {
        const jpeg_component_info& c = src.comp_info[ci];
        srcW[ci] = RoundUp(c.width_in_blocks, c.h_samp_factor);
        srcH[ci] = RoundUp(c.height_in_blocks, c.v_samp_factor);
        job.dstCoef[ci] = (*src.mem->request_virt_barray)(
            reinterpret_cast<j_common_ptr>(&src), JPOOL_IMAGE, FALSE, transposes ? srcH[ci] : srcW[ci],
            transposes ? srcW[ci] : srcH[ci], JDIMENSION(transposes ? c.h_samp_factor : c.v_samp_factor));
    }
    jvirt_barray_ptr* srcCoef = jpeg_read_coefficients(&src);
    if (src.err->num_warnings > 0) {
        // Damaged data would be carried over as it is: the re-encode handles it instead.
        Destroy(job);
        return false;
    }
    jpeg_create_compress(&dst);
    job.dstMade = true;
    jpeg_mem_dest(&dst, &job.out, &job.outSize);
    SetUpDestination(job);
    jpeg_write_coefficients(&dst, job.dstCoef);
    CopyMarkers(job);
    for (int ci = 0; ci < src.num_components; ++ci) {
        const JDIMENSION outW = transposes ? srcH[ci] : srcW[ci];
        const JDIMENSION outH = transposes ? srcW[ci] : srcH[ci];
        for (JDIMENSION dy = 0; dy < outH; ++dy) {
            JBLOCKROW outRow = *(*src.mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(&src),
                                                               job.dstCoef[ci], dy, 1, TRUE);
            for (JDIMENSION dx = 0; dx < outW; ++dx) {
                // Where the block at (dx, dy) of the turned plane comes from.
                JDIMENSION sx = dx, sy = dy;
                switch (job.op) {
                case TOrientationOp::FlipHorz:
                    sx = srcW[ci] - 1 - dx;
                    break;
                case TOrientationOp::FlipVert:
                    sy = srcH[ci] - 1 - dy;
                    break;
                case TOrientationOp::Rotate180:
                    sx = srcW[ci] - 1 - dx;
                    sy = srcH[ci] - 1 - dy;
                    break;
                case TOrientationOp::RotateRight90:
                    sx = dy;
                    sy = srcH[ci] - 1 - dx;
                    break;
                case TOrientationOp::RotateLeft90:
                    sx = srcW[ci] - 1 - dy;
                    sy = dx;
                    break;
                }
                JBLOCKROW inRow = *(*src.mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(&src),
                                                                  srcCoef[ci], sy, 1, FALSE);
                TurnBlock(inRow[sx], outRow[dx], job.op);
            }
        }
    }
    jpeg_finish_compress(&dst);
    jpeg_finish_decompress(&src);
    job.trailerAt = job.size - static_cast<unsigned long>(src.src->bytes_in_buffer);
    Destroy(job);
    return true;
}

} // namespace

bool IsPerfectTurn(int width, int height, int mcuWidth, int mcuHeight, TOrientationOp op) {
    const bool wholeWidth = mcuWidth > 0 && width % mcuWidth == 0;
    const bool wholeHeight = mcuHeight > 0 && height % mcuHeight == 0;
    switch (op) {
    case TOrientationOp::FlipHorz:
        return wholeWidth; // the right edge becomes the left one
    case TOrientationOp::FlipVert:
        return wholeHeight;
    case TOrientationOp::Rotate180:
        return wholeWidth && wholeHeight;
    case TOrientationOp::RotateRight90:
        return wholeHeight; // the bottom edge becomes the left one
    case TOrientationOp::RotateLeft90:
        return wholeWidth; // the right edge becomes the top one
    }
    return false;
}

std::optional<QByteArray> TurnJpegLosslessly(QByteArrayView jpeg, TOrientationOp op) {
    if (jpeg.size() < 4)
        return std::nullopt;
    TTurnJob job{};
    job.data = reinterpret_cast<const unsigned char*>(jpeg.data());
    job.size = static_cast<unsigned long>(jpeg.size());
    job.op = op;
    if (!ReadSource(job) || !job.perfect)
        return std::nullopt;
    const bool done = Transform(job);
    std::optional<QByteArray> result;
    if (done && job.out) {
        QByteArray out(reinterpret_cast<const char*>(job.out), qsizetype(job.outSize));
        // Whatever a camera appended after the picture stays after it.
        if (job.trailerAt < job.size)
            out.append(jpeg.data() + job.trailerAt, qsizetype(job.size - job.trailerAt));
        result = std::move(out);
    }
    std::free(job.out);
    return result;
}

} // namespace lumo
