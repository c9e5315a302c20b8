package com.quorvel.host;

// The few JSON pieces the stand-ins write and read: a text as a JSON string, and a string member
// of a flat object as a request carries it.
public final class Json {
    private Json() {}

    public static String quoted(String text) {
        StringBuilder out = new StringBuilder("\"");
        String t = text == null ? "" : text;
        for (int i = 0; i < t.length(); ++i) {
            char c = t.charAt(i);
            if (c == '"' || c == '\\') out.append('\\').append(c);
            else if (c < 0x20) out.append(String.format("\\u%04x", (int) c));
            else out.append(c);
        }
        return out.append('"').toString();
    }

    // The string value of "key" in the object's text, or null when there is none.
    public static String stringMember(String json, String key) {
        if (json == null) return null;
        String name = quoted(key);
        int at = json.indexOf(name);
        while (at >= 0) {
            int i = at + name.length();
            while (i < json.length() && Character.isWhitespace(json.charAt(i))) ++i;
            if (i < json.length() && json.charAt(i) == ':') {
                ++i;
                while (i < json.length() && Character.isWhitespace(json.charAt(i))) ++i;
                if (i >= json.length() || json.charAt(i) != '"') return null;
                StringBuilder out = new StringBuilder();
                for (++i; i < json.length(); ++i) {
                    char c = json.charAt(i);
                    if (c == '"') return out.toString();
                    if (c != '\\' || i + 1 >= json.length()) { out.append(c); continue; }
                    char e = json.charAt(++i);
                    switch (e) {
                        case 'n': out.append('\n'); break;
                        case 't': out.append('\t'); break;
                        case 'r': out.append('\r'); break;
                        case 'b': out.append('\b'); break;
                        case 'f': out.append('\f'); break;
                        case 'u':
                            if (i + 4 >= json.length()) return null;
                            try {
                                out.append((char) Integer.parseInt(json.substring(i + 1, i + 5), 16));
                            } catch (NumberFormatException bad) {
                                return null;
                            }
                            i += 4;
                            break;
                        default: out.append(e);
                    }
                }
                return null;
            }
            at = json.indexOf(name, at + 1);
        }
        return null;
    }
}
