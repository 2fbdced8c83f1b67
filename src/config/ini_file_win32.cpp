#include "config/ini_file_win32.h"

#include "common/ansi_code_page_win32.h"
#include "common/file_io_win32.h"
#include "common/text_codec.h"
#include "logging/log_sink.h"

bool ini_load_file(const std::wstring& path, ini_document* document) {
    std::string bytes;
    if (!read_file_bytes(path, &bytes)) return false;
    std::wstring text;
    if (!decode_text_file(bytes, decode_ansi_code_page, &text)) return false;
    ini_document loaded;
    if (!ini_parse_text(text, &loaded)) return false;
    *document = std::move(loaded);
    return true;
}

bool ini_save(const ini_document& document, const std::wstring& path) {
    std::wstring failed_step;
    if (write_file_atomic(path, ini_serialize(document), &failed_step)) return true;
    log_last_error(failed_step);
    return false;
}
