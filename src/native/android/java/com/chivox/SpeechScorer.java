package com.chivox;

import java.util.ArrayList;
import java.util.List;

// How well a recording matches its reference text in timing: a deterministic measure of the audio
// alone, not a recogniser (a different sentence of the same length and rhythm scores alike).
//
// The samples are cut into 20 ms frames; a frame is voiced when its level is 12 dB above the
// recording's quietest tenth and above -45 dBFS. Syllables are the peaks of the voiced level
// (at least 6 dB over the dip before them and 100 ms apart). The reference gives the expected
// syllables: a CJK character is one, an English word one per group of vowels (a silent final e
// not counted; at least one), a digit one. Then:
//   timing    = 100 * exp(-1.5 * |ln(voiced seconds / (0.19 s * expected syllables))|)
//   syllables = 100 * min(found, expected) / max(found, expected)
//   overall   = round((timing + syllables) / 2), 0 without voiced audio.
// Per word, the syllables found are dealt out to the words in order, each taking as many as it
// expects; a word's score is 100 * dealt / expected.
public final class SpeechScorer {
    static final double FRAME_SECONDS = 0.02;
    static final double SECONDS_PER_SYLLABLE = 0.19;

    public static final class Word {
        public final String text;
        public final int expected;
        public int heard;
        Word(String text, int expected) { this.text = text; this.expected = expected; }
        public int score() { return (int) Math.round(100.0 * heard / expected); }
    }

    public static final class Score {
        public int overall;
        public int timing;
        public int syllableScore;
        public double seconds;
        public double voicedSeconds;
        public int syllablesFound;
        public int syllablesExpected;
        public final List<Word> words = new ArrayList<>();

        public String json() {
            StringBuilder out = new StringBuilder();
            out.append("{\"overall\":").append(overall).append(",\"timing\":").append(timing).append(",\"syllables\":").append(syllableScore);
            out.append(",\"duration\":").append(round(seconds)).append(",\"voiced\":").append(round(voicedSeconds));
            out.append(",\"found\":").append(syllablesFound).append(",\"expected\":").append(syllablesExpected).append(",\"words\":[");
            for (int i = 0; i < words.size(); ++i) {
                Word w = words.get(i);
                if (i > 0) out.append(',');
                out.append("{\"word\":").append(com.quorvel.host.Json.quoted(w.text)).append(",\"score\":").append(w.score()).append('}');
            }
            return out.append("]}").toString();
        }

        private static String round(double seconds) { return String.format(java.util.Locale.ROOT, "%.2f", seconds); }
    }

    private SpeechScorer() {}

    // The reference's words with their expected syllables.
    public static List<Word> Words(String refText) {
        List<Word> words = new ArrayList<>();
        if (refText == null) return words;
        StringBuilder latin = new StringBuilder();
        for (int i = 0; i < refText.length(); ) {
            int c = refText.codePointAt(i);
            i += Character.charCount(c);
            if (Character.isLetter(c) && Character.UnicodeScript.of(c) == Character.UnicodeScript.HAN) {
                flush(latin, words);
                words.add(new Word(new String(Character.toChars(c)), 1));
            } else if (Character.isLetterOrDigit(c) || c == '\'') {
                latin.appendCodePoint(c);
            } else {
                flush(latin, words);
            }
            if (words.size() >= 1000) break;  // a lesson's sentence, not a book
        }
        flush(latin, words);
        return words;
    }

    private static void flush(StringBuilder latin, List<Word> words) {
        if (latin.length() == 0) return;
        String word = latin.toString();
        latin.setLength(0);
        String lower = word.toLowerCase(java.util.Locale.ROOT);
        int groups = 0;
        boolean inVowel = false;
        for (char ch : lower.toCharArray()) {
            if (Character.isDigit(ch)) { ++groups; inVowel = false; continue; }
            boolean vowel = "aeiouy".indexOf(ch) >= 0;
            if (vowel && !inVowel) ++groups;
            inVowel = vowel;
        }
        // A silent final e ("like", "everyone"), but not a consonant + "le" ("apple").
        int n = lower.length();
        if (groups > 1 && n > 2 && lower.charAt(n - 1) == 'e' && "aeiouy".indexOf(lower.charAt(n - 2)) < 0
            && !(lower.charAt(n - 2) == 'l' && n > 3 && "aeiouy".indexOf(lower.charAt(n - 3)) < 0)) {
            --groups;
        }
        words.add(new Word(word, Math.max(1, groups)));
    }

    // samples: mono, -1..1.
    public static Score Evaluate(float[] samples, int sampleRate, String refText) {
        Score score = new Score();
        score.words.addAll(Words(refText));
        for (Word w : score.words) score.syllablesExpected += w.expected;
        if (sampleRate <= 0) return score;
        score.seconds = samples.length / (double) sampleRate;
        int frame = Math.max(1, (int) Math.round(sampleRate * FRAME_SECONDS));
        int frames = samples.length / frame;
        if (frames == 0) return score;
        double[] level = new double[frames];
        for (int f = 0; f < frames; ++f) {
            double sum = 0;
            for (int i = f * frame; i < (f + 1) * frame; ++i) sum += samples[i] * (double) samples[i];
            level[f] = 10 * Math.log10(sum / frame + 1e-12);
        }
        double[] sorted = level.clone();
        java.util.Arrays.sort(sorted);
        double floor = sorted[frames / 10];
        double threshold = Math.max(floor + 12, -45);
        int voiced = 0;
        for (double l : level) if (l > threshold) ++voiced;
        score.voicedSeconds = voiced * FRAME_SECONDS;

        // Syllable peaks over a 3-frame smoothing of the level.
        double[] smooth = new double[frames];
        for (int f = 0; f < frames; ++f) {
            double s = 0;
            int n = 0;
            for (int k = Math.max(0, f - 1); k <= Math.min(frames - 1, f + 1); ++k) { s += level[k]; ++n; }
            smooth[f] = s / n;
        }
        int minGap = (int) Math.round(0.1 / FRAME_SECONDS);
        int lastPeak = -minGap;
        double dip = Double.MAX_VALUE;
        for (int f = 1; f + 1 < frames; ++f) {
            dip = Math.min(dip, smooth[f]);
            boolean peak = smooth[f] > threshold && smooth[f] >= smooth[f - 1] && smooth[f] > smooth[f + 1];
            if (peak && smooth[f] - dip >= 6 && f - lastPeak >= minGap) {
                ++score.syllablesFound;
                lastPeak = f;
                dip = smooth[f];
            }
        }

        if (voiced == 0 || score.syllablesExpected == 0) return score;
        double ratio = score.voicedSeconds / (SECONDS_PER_SYLLABLE * score.syllablesExpected);
        score.timing = (int) Math.round(100 * Math.exp(-1.5 * Math.abs(Math.log(ratio))));
        int found = score.syllablesFound, expected = score.syllablesExpected;
        score.syllableScore = found == 0 ? 0 : (int) Math.round(100.0 * Math.min(found, expected) / Math.max(found, expected));
        score.overall = (int) Math.round((score.timing + score.syllableScore) / 2.0);
        int left = found;
        for (Word w : score.words) {
            w.heard = Math.min(w.expected, left);
            left -= w.heard;
        }
        return score;
    }
}
