// The options screen's language calls over the text, announcer and subtitle settings. A unit of
// its own, which nothing else here calls, so that a test's fakes replace it whole.
#include "host/lang/lang.h"
#include "host/lang/lang_options.h"

int32_t lang_text_language_count() {
    return int32_t(lang_text_choice_count());
}

int32_t lang_text_language_index() {
    return int32_t(lang_text_choice_index());
}

const char* lang_text_language_name(int32_t n) {
    return lang_text_choice_label(n);
}

const char* lang_text_language_label() {
    return lang_options_language_label();
}

void lang_set_text_language(int32_t n) {
    lang_select_text_choice(n);
}

int32_t lang_announcer_language_count() {
    return int32_t(announcer_choice_count());
}

int32_t lang_announcer_language_index() {
    return int32_t(announcer_choice_index());
}

const char* lang_announcer_language_name(int32_t n) {
    return announcer_choice_label(n);
}

void lang_set_announcer_language(int32_t n) {
    if (n >= 0 && n < lang_announcer_language_count()) {
        announcer_select_choice(n);
    }
}

int32_t lang_subtitles_enabled() {
    return subtitles_enabled();
}

void lang_set_subtitles(int32_t on) {
    subtitles_set_enabled(on);
}

const char* lang_subtitles_label() {
    return subtitles_options_label();
}
