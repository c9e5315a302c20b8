package com.quorvel.jni;

import java.io.PrintWriter;
import java.io.StringWriter;
import java.lang.reflect.Field;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;

// Method and field resolution for the native bridge: the host knows only a name and the kinds of its
// arguments, so the declared parameter and result types are found here once and cached natively.
// Kind codes: V void, Z boolean, I int, J long, F float, D double, S String, L any other object,
// N a null argument.
public final class Lookup {
    private Lookup() {}

    public static Method find(Class<?> type, String name, boolean wantStatic, String kinds)
            throws NoSuchMethodException {
        for (Method m : type.getMethods()) {
            if (!m.getName().equals(name) || Modifier.isStatic(m.getModifiers()) != wantStatic) continue;
            Class<?>[] params = m.getParameterTypes();
            if (params.length != kinds.length()) continue;
            boolean fits = true;
            for (int i = 0; i < params.length && fits; i++) fits = accepts(params[i], kinds.charAt(i));
            if (fits) return m;
        }
        throw new NoSuchMethodException((wantStatic ? "static " : "") + type.getName() + "." + name
                + " taking (" + kinds + ")");
    }

    public static Field findField(Class<?> type, String name) throws NoSuchFieldException {
        Field f = type.getField(name);
        if (!Modifier.isStatic(f.getModifiers()))
            throw new NoSuchFieldException(type.getName() + "." + name + " is not static");
        return f;
    }

    // "R:PPP": the result's kind, then one kind per parameter.
    public static String describe(Method m) {
        StringBuilder b = new StringBuilder();
        b.append(code(m.getReturnType())).append(':');
        for (Class<?> p : m.getParameterTypes()) b.append(code(p));
        return b.toString();
    }

    public static String describeField(Field f) { return String.valueOf(code(f.getType())); }

    public static String message(Throwable t) { return t.toString(); }

    public static String stack(Throwable t) {
        StringWriter out = new StringWriter();
        t.printStackTrace(new PrintWriter(out));
        return out.toString();
    }

    static char code(Class<?> c) {
        if (c == void.class) return 'V';
        if (c == boolean.class) return 'Z';
        if (c == int.class) return 'I';
        if (c == long.class) return 'J';
        if (c == float.class) return 'F';
        if (c == double.class) return 'D';
        if (c == String.class) return 'S';
        if (c.isPrimitive()) return '?';  // byte, short, char: not crossed
        return 'L';
    }

    static boolean accepts(Class<?> p, char kind) {
        switch (kind) {
            case 'Z': return p == boolean.class || p == Boolean.class;
            case 'I': return p == int.class || p == long.class || p == Integer.class || p == Long.class;
            case 'J': return p == long.class || p == Long.class;
            case 'F': return p == float.class || p == double.class || p == Float.class || p == Double.class;
            case 'D': return p == double.class || p == Double.class;
            case 'S': return p.isAssignableFrom(String.class);
            default: return !p.isPrimitive();  // 'L' and 'N'
        }
    }
}
