package com.quorvel.jni;

import java.lang.reflect.InvocationHandler;
import java.lang.reflect.Method;
import java.lang.reflect.Proxy;

// Interface proxies whose methods run host code: every call but the Object ones goes to the host
// handler registered under `id`.
public final class NativeHandler implements InvocationHandler {
    private final long id;

    private NativeHandler(long id) { this.id = id; }

    public static Object create(Class<?> iface, long id) {
        return Proxy.newProxyInstance(iface.getClassLoader(), new Class<?>[] {iface}, new NativeHandler(id));
    }

    private static native Object dispatch(long id, String method, Object[] args);

    @Override
    public Object invoke(Object proxy, Method method, Object[] args) {
        if (method.getDeclaringClass() == Object.class) {
            switch (method.getName()) {
                case "hashCode": return System.identityHashCode(proxy);
                case "equals": return proxy == args[0];
                default: return "NativeHandler#" + id;
            }
        }
        Object result = dispatch(id, method.getName(), args == null ? new Object[0] : args);
        return coerce(result, method.getReturnType());
    }

    // The host answers in its own widths; the interface decides the Java type.
    static Object coerce(Object value, Class<?> type) {
        if (type == void.class) return null;
        if (value instanceof Number) {
            Number n = (Number) value;
            if (type == int.class || type == Integer.class) return n.intValue();
            if (type == long.class || type == Long.class) return n.longValue();
            if (type == float.class || type == Float.class) return n.floatValue();
            if (type == double.class || type == Double.class) return n.doubleValue();
        }
        if (value == null && type.isPrimitive()) {
            if (type == boolean.class) return false;
            return coerce(0, type);
        }
        return value;
    }
}
