#pragma once

#include <cstdint>

// The library ships no header: the few structures used are declared here, field for field in
// the order its own bindings write them, and always zero-initialised, so that every field left
// out keeps the library's default.
namespace SherpaOnnxC {
struct Transducteur {
    const char *encoder, *decoder, *joiner;
};
struct UnModele {
    const char *model;
};
struct Whisper {
    const char *encoder, *decoder, *language, *task;
    int32_t tail_paddings, enable_token_timestamps, enable_segment_timestamps;
};
struct SenseVoice {
    const char *model, *language;
    int32_t use_itn;
};
struct Moonshine {
    const char *preprocessor, *encoder, *uncached_decoder, *cached_decoder, *merged_decoder;
};
struct FireRedAsr {
    const char *encoder, *decoder;
};
struct Canary {
    const char *encoder, *decoder, *src_lang, *tgt_lang;
    int32_t use_pnc;
};
struct FunAsrNano {
    const char *encoder_adaptor, *llm, *embedding, *tokenizer, *system_prompt, *user_prompt;
    int32_t max_new_tokens;
    float temperature, top_p;
    int32_t seed;
    const char *language;
    int32_t itn;
    const char *hotwords;
};
struct Qwen3Asr {
    const char *conv_frontend, *encoder, *decoder, *tokenizer;
    int32_t max_total_len, max_new_tokens;
    float temperature, top_p;
    int32_t seed;
    const char *hotwords;
};
struct CohereTranscribe {
    const char *encoder, *decoder, *language;
    int32_t use_punct, use_itn;
};

struct ConfigModele {
    Transducteur transducer;
    UnModele paraformer;
    UnModele nemo_ctc;
    Whisper whisper;
    UnModele tdnn;
    const char *tokens;
    int32_t num_threads;
    int32_t debug;
    const char *provider, *model_type, *modeling_unit, *bpe_vocab, *telespeech_ctc;
    SenseVoice sense_voice;
    Moonshine moonshine;
    FireRedAsr fire_red_asr;
    UnModele dolphin;
    UnModele zipformer_ctc;
    Canary canary;
    UnModele wenet_ctc;
    UnModele omnilingual;
    UnModele medasr;
    FunAsrNano funasr_nano;
    UnModele fire_red_asr_ctc;
    Qwen3Asr qwen3_asr;
    CohereTranscribe cohere_transcribe;
};
struct ConfigTraits {
    int32_t sample_rate, feature_dim;
};
struct ConfigLM {
    const char *model;
    float scale;
};
struct ConfigHomophones {
    const char *dict_dir, *lexicon, *rule_fsts;
};
struct ConfigReconnaisseur {
    ConfigTraits feat_config;
    ConfigModele model_config;
    ConfigLM lm_config;
    const char *decoding_method;
    int32_t max_active_paths;
    const char *hotwords_file;
    float hotwords_score;
    const char *rule_fsts, *rule_fars;
    float blank_penalty;
    ConfigHomophones hr;
};
struct Resultat {
    const char *text;
};

} // namespace SherpaOnnxC
