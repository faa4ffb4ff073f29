#pragma once

#include <QString>
#include <cstdint>

namespace lumo {

// Kinds of lexical symbols.
enum TSymbol : uint8_t {
    s_none,
    s_identifier,
    s_bool,
    s_integer,
    s_string,
    s_compOperator,
    s_operator,
    s_parenLeft,
    s_parenRight,
    s_comma,
};

// Types of the values nodes deliver.
enum TDataType : uint8_t { dt_unknown, dt_bool, dt_integer, dt_string };

enum TOperator : uint8_t {
    o_concat,
    o_eq0,
    o_eq,
    o_neq,
    o_lt,
    o_gt,
    o_leq,
    o_geq,
    o_in,
    o_or,
    o_and,
    o_not,
    o_ref,
    o_plus,
    o_minus,
    o_multiply,
    o_divide,
};

// "unKnownType", "Boolean", "Integer", "String".
QString TypeName(TDataType t);
// "&", "=<", "=", "<>", … " in ", " or ", " and ", " not ", ".", "+", …
QString OperatorText(TOperator o);

} // namespace lumo
