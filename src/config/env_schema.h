#pragma once
// The game's environment variables as [ui.env] declares them, with the
// values [env] holds, in display order.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/ini_document.h"

enum env_type : std::int32_t { env_bool = 0, env_int = 1, env_float = 2, env_string = 3, env_choice = 4 };

struct env_spec {
    std::wstring name;
    env_type type = env_string;
    std::optional<std::wstring> label;
    std::optional<std::wstring> help;
    std::optional<std::wstring> default_value;
    std::wstring true_value = L"1";
    std::wstring false_value = L"0";
    bool has_min = false;
    bool has_max = false;
    double min = 0.0;
    double max = 0.0;
    std::int32_t maxlen = 0;  // 0: no limit
    bool secret = false;
    std::int32_t order = 1000;
    bool visible = true;
    // A choice's words (`choices=a|b|c`), in their order, each once.
    std::vector<std::wstring> choices;
    std::wstring value;
};

struct env_spec_list {
    std::vector<env_spec> specs;
    // What the schema put right, one WARNING line each, for the log once it is open.
    std::vector<std::wstring> warnings;
};

// The value a variable has when [env] does not name it: its default, else
// the false value, "0", "0.0", the empty text or a choice's first word by type.
std::wstring env_default_value(const env_spec& var);
// Parses one declaration's attribute list into var; false when it declares
// nothing (no type, or not visible). A type word no kind has gives text and
// a line in warnings (when given).
bool parse_env_declaration(std::wstring_view attributes, env_spec* var,
                           std::vector<std::wstring>* warnings = nullptr);
bool build_env_specs(const ini_document& document, env_spec_list* list);
// Order, then label (or name), then name, ASCII case ignored; <0, 0 or >0.
int env_spec_compare(const env_spec& a, const env_spec& b);
void sort_env_specs(env_spec_list* list);
// Writes every value into [env]; one result per record, in list order.
std::vector<bool> store_env_values(const env_spec_list& list, ini_document* document);
void env_spec_list_free(env_spec_list* list);
