/*
 * Checks how the declarations in [ui.env] of an ini document become a list of variables to show,
 * and how their values return to [env]. The text is parsed, build_env_specs makes one entry for
 * each listed declaration and picks its first value, and sort_env_specs puts the entries in
 * display order as a step of its own. Values are then edited in the list, and store_env_values
 * writes them into a document, which ini_serialize turns into text.
 */
#include "config/env_schema.h"

#include <gtest/gtest.h>

namespace {

// The document is destroyed on return while the tests go on reading the list, so the entries must
// not point into it.
env_spec_list build(std::wstring_view text) {
    ini_document doc;
    EXPECT_TRUE(ini_parse_text(text, &doc));
    env_spec_list list;
    EXPECT_TRUE(build_env_specs(doc, &list));
    sort_env_specs(&list);
    return list;
}

// The name must match exactly, case included, and the first match wins. The pointer leads into the
// list, so the list must outlive it; null means that the variable is not listed.
const env_spec* find(const env_spec_list& list, std::wstring_view name) {
    for (const env_spec& s : list.specs) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

}  // namespace

TEST(EnvSchema, AttributesOfAFullDeclaration) {
    // Blanks around attribute names and values are dropped, and so are quotes around a whole
    // value, as help shows. An unknown attribute and a word without "=" are passed over without
    // spoiling the rest.
    const env_spec_list list = build(
        L"[ui.env]\nEXAMPLE_LEVEL=type=int; label=Example level; default=2; min=0; max=5; order=10;"
        L" help = 'How much' ; maxlen=3; secret=yes; true_value=Y; false_value=N; unknown=1; junk\n");
    ASSERT_EQ(list.specs.size(), 1u);
    const env_spec& s = list.specs[0];
    EXPECT_EQ(s.name, L"EXAMPLE_LEVEL");
    EXPECT_EQ(s.type, env_int);
    EXPECT_EQ(*s.label, L"Example level");
    EXPECT_EQ(*s.help, L"How much");
    EXPECT_EQ(*s.default_value, L"2");
    EXPECT_TRUE(s.has_min && s.has_max);
    EXPECT_EQ(s.min, 0.0);
    EXPECT_EQ(s.max, 5.0);
    EXPECT_EQ(s.order, 10);
    EXPECT_EQ(s.maxlen, 3);
    EXPECT_TRUE(s.secret);
    EXPECT_EQ(s.true_value, L"Y");
    EXPECT_EQ(s.false_value, L"N");
    EXPECT_EQ(s.value, L"2");
}

TEST(EnvSchema, WhatIsListedAndWithWhichType) {
    struct row {
        const wchar_t* declaration;
        bool listed;
        env_type type;
    };
    // A declaration is listed when it has a type attribute, even an empty or unknown one, which is
    // shown as text; a label alone is not enough. Only a readable false word in visible hides it,
    // so "maybe" leaves it shown. Type names are matched in any case.
    const row rows[] = {
        {L"label=No type", false, env_string},
        {L"type=bool; visible=off", false, env_bool},
        {L"type=bool; visible=maybe", true, env_bool},
        {L"type=Bool", true, env_bool},
        {L"TYPE=FLOAT", true, env_float},
        {L"type=string", true, env_string},
        {L"type=path", true, env_string},
        {L"type=", true, env_string},
        {L"\"type=int; min=0\"", true, env_int},
        {L"", false, env_string},
        {L";;;", false, env_string},
        {L"type=int; =5; novalue", true, env_int},
        {L"type=Choice; choices=a|b", true, env_choice},
        {L"type=choice", true, env_string},  // nothing to choose from
    };
    for (const row& r : rows) {
        const env_spec_list list = build(std::wstring(L"[ui.env]\nV=") + r.declaration + L"\n");
        ASSERT_EQ(list.specs.size(), r.listed ? 1u : 0u) << r.declaration;
        if (r.listed) {
            EXPECT_EQ(list.specs[0].type, r.type) << r.declaration;
        }
    }
}

TEST(EnvSchema, QuotesAndSemicolons) {
    // The declaration is cut at semicolons before quotes are looked at, so the label of B ends at
    // "x and keeps its opening quote, having no closing one to pair with.
    const env_spec_list list = build(L"[ui.env]\nA=type=int; min=0\nB=type=int; label=\"x; y\"\n");
    const env_spec* a = find(list, L"A");
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->has_min);
    const env_spec* b = find(list, L"B");
    ASSERT_TRUE(b);
    EXPECT_EQ(*b->label, L"\"x");
}

TEST(EnvSchema, LimitsThatFailToParseKeepTheirState) {
    const env_spec_list list = build(
        L"[ui.env]\nA=type=int; maxlen=0\nB=type=int; maxlen=-3; order=-5\nC=type=int; min=abc; max=; order=x\n");
    EXPECT_EQ(find(list, L"A")->maxlen, 0);
    EXPECT_EQ(find(list, L"B")->maxlen, 0);
    EXPECT_EQ(find(list, L"B")->order, -5);
    const env_spec* c = find(list, L"C");
    EXPECT_FALSE(c->has_min || c->has_max);
    // 1000 is the order of a declaration that gives none that can be read, which puts it behind
    // those with smaller numbers.
    EXPECT_EQ(c->order, 1000);
}

TEST(EnvSchema, InitialValues) {
    const env_spec_list list = build(
        L"[ui.env]\nB=type=bool; false_value=off\nI=type=int\nF=type=float\nS=type=string\nD=type=int; default=4\n"
        L"H=type=int; default=4\n[env]\nh=7\nh=8\n");
    // The first value comes from [env], else from the default, else from the type: the false_value
    // of a bool, 0 for an int, 0.0 for a float and an empty text for a string.
    EXPECT_EQ(find(list, L"B")->value, L"off");
    EXPECT_EQ(find(list, L"I")->value, L"0");
    EXPECT_EQ(find(list, L"F")->value, L"0.0");
    EXPECT_EQ(find(list, L"S")->value, L"");
    EXPECT_EQ(find(list, L"D")->value, L"4");
    EXPECT_EQ(find(list, L"H")->value, L"8");  // [env] over default, case ignored, last line wins
}

TEST(EnvSchema, ValuesFromEnvAreTakenAsWritten) {
    const env_spec_list list = build(L"[ui.env]\nN=type=int; min=0; max=5; maxlen=1\n[env]\nN=99999\n");
    // Neither max=5 nor maxlen=1 changes the value: building the list does not clamp or shorten
    // what the user wrote.
    EXPECT_EQ(list.specs[0].value, L"99999");
}

TEST(EnvSchema, Ordering) {
    const env_spec_list list = build(
        L"[ui.env]\nP=type=int; order=10; label=b\nQ=type=int; order=10; label=A\nR=type=int; order=5; label=z\n"
        L"S=type=int\nT=type=int; order=-5\nu2=type=int; order=20\nU1=type=int; order=20\nW=type=int; order=20; label=\n");
    // The order number decides first: T has -5, R 5, Q and P 10, the next three 20, and S, which
    // gives none, comes last. Within 10 the labels decide, so Q with "A" goes before P with "b".
    std::wstring names;
    for (const env_spec& s : list.specs) names += s.name + L" ";
    // An empty label sorts before names; equal display texts fall back to the name.
    EXPECT_EQ(names, L"T R Q P W U1 u2 S ");
}

TEST(EnvSchema, DeclarationsOutsideUiEnvAndEmptySchemas) {
    EXPECT_TRUE(build(L"[launcher]\nbits=16\n").specs.empty());
    EXPECT_TRUE(build(L"[ui.env]\n[env]\nX=1\n").specs.empty());
    // Lines before the first section and sections whose name merely begins with ui.env do not
    // count; the section name must match as a whole, in any case.
    EXPECT_TRUE(build(L"X=type=int\n[UI.ENV.more]\nY=type=int\n").specs.empty());
    EXPECT_EQ(build(L"[UI.Env]\nY=type=int\n").specs.size(), 1u);
}

TEST(EnvSchema, DuplicateNamesAreBothListedAndTheLaterOneWinsInTheFile) {
    env_spec_list list = build(L"[ui.env]\nX=type=int; order=1; default=1\nX=type=int; order=2; default=2\n");
    ASSERT_EQ(list.specs.size(), 2u);
    ini_document doc;
    // There is one result for each entry, in list order. Both entries write the same key, so the
    // second replaces the value of the first and a single line X=2 remains.
    const std::vector<bool> results = store_env_values(list, &doc);
    EXPECT_EQ(results, std::vector<bool>({true, true}));
    EXPECT_EQ(ini_serialize(doc), "[env]\r\nX=2\r\n");
}

TEST(EnvSchema, StoreWritesEveryValueInListOrderAtTheEndOfEnv) {
    ini_document doc;
    ASSERT_TRUE(ini_parse_text(L"[ui.env]\nB=type=int; order=2\nA=type=bool; order=1\n[env]\nB=3\nZ=keep\n[launcher]\n",
                               &doc));
    env_spec_list list;
    ASSERT_TRUE(build_env_specs(doc, &list));
    sort_env_specs(&list);
    // The list is sorted, so the first entry is A with order 1, although B is declared first.
    list.specs[0].value = L"1";
    store_env_values(list, &doc);
    // B is already in [env] and keeps its line and place. A is new and goes after the section's
    // last line, Z=keep, and before [launcher]; Z, which has no declaration, is left untouched.
    EXPECT_EQ(ini_serialize(doc),
              "[ui.env]\r\nB=type=int; order=2\r\nA=type=bool; order=1\r\n[env]\r\nB=3\r\nZ=keep\r\nA=1\r\n"
              "[launcher]\r\n");
    env_spec_list_free(&list);
    EXPECT_TRUE(list.specs.empty());
}

TEST(EnvSchema, AChoiceShowsOneOfItsWordsAndSaysWhenItPutAValueRight) {
    const env_spec_list list = build(
        L"[ui.env]\n"
        L"Q=type=choice; choices= low | MID |high|| low; default=mid\n"
        L"R=type=choice; choices=a|b|c; default=b\n"
        L"S=type=choice; choices=a|b; default=z\n"
        L"T=type=choise; label=T\n"
        L"U=type=choice\n"
        L"H=type=bogus; visible=no\n"
        L"[env]\nQ=HIGH\nR=zz\n");
    const env_spec* q = find(list, L"Q");
    ASSERT_TRUE(q);
    // Choices are trimmed, and empty and repeated ones are dropped, so the five pieces between the
    // bars leave three words.
    EXPECT_EQ(q->choices, (std::vector<std::wstring>{L"low", L"MID", L"high"}));
    EXPECT_EQ(*q->default_value, L"MID");  // the list's spelling
    // Case is ignored when a value is matched to the choices, and the list's spelling replaces it.
    // HIGH therefore becomes high, and such a difference gives no warning.
    EXPECT_EQ(q->value, L"high");
    EXPECT_EQ(find(list, L"R")->value, L"b");  // not a word of the list: the default
    EXPECT_EQ(find(list, L"S")->value, L"a");  // no default among the words: the first
    EXPECT_EQ(find(list, L"T")->type, env_string);
    EXPECT_EQ(find(list, L"U")->type, env_string);
    // One line per fault; a declaration that is not shown says nothing.
    EXPECT_EQ(list.warnings,
              (std::vector<std::wstring>{
                  L"WARNING: R=zz in [env] of launch-qor-decomp.ini is not one of a|b|c; shown as \"b\".",
                  L"WARNING: S in [ui.env] of launch-qor-decomp.ini has the default \"z\", which is not one of a|b; "
                  L"the default is \"a\".",
                  L"WARNING: T in [ui.env] of launch-qor-decomp.ini has the unknown type \"choise\"; shown as text.",
                  L"WARNING: U in [ui.env] of launch-qor-decomp.ini is a choice without choices; shown as text."}));
}
