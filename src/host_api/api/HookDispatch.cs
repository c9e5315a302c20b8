// The host's way into behaviours: it names each behaviour by a slot, and calls one hook of one
// behaviour (Call) or one frame hook of a run of behaviours in a single crossing (Run). The host
// hides these frames from stack traces.
using System;
using System.Collections.Generic;

namespace Quorvel
{
    static class HookDispatch
    {
        // Hook numbers, shared with the host.
        const int Awake = 0, Start = 1, Update = 2, OnDestory = 3, LateUpdate = 4, FixedUpdate = 5, Hooks = 6;
        // Per slot and hook: not overridden (nothing to call), ready, or busy (running, or it threw
        // once and is never called again).
        const byte Skip = 0, Ready = 1, Busy = 2;

        static HotFixAbsClass[] behaviours = new HotFixAbsClass[64];
        static byte[] states = new byte[64 * Hooks];
        static readonly Stack<int> freeSlots = new Stack<int>();
        static int used;
        static Exception failure;

        // `overridden`: bit 1 << hook for each hook the behaviour's class overrides (the host reads
        // it from the metadata); those start ready, the base's own empty ones are never called.
        static int Add(HotFixAbsClass behaviour, int overridden)
        {
            int slot;
            if (freeSlots.Count > 0) {
                slot = freeSlots.Pop();
            } else {
                if (used == behaviours.Length) {
                    Array.Resize(ref behaviours, used * 2);
                    Array.Resize(ref states, used * 2 * Hooks);
                }
                slot = used++;
            }
            behaviours[slot] = behaviour;
            for (int hook = 0; hook < Hooks; hook++)
                states[slot * Hooks + hook] = (overridden & (1 << hook)) != 0 ? Ready : Skip;
            return slot;
        }

        static void Remove(int slot)
        {
            if (slot < 0 || slot >= used || behaviours[slot] == null) return;
            behaviours[slot] = null;
            Array.Clear(states, slot * Hooks, Hooks);
            freeSlots.Push(slot);
        }

        static void Invoke(HotFixAbsClass behaviour, int hook)
        {
            switch (hook) {
                case Awake: behaviour.Awake(); break;
                case Start: behaviour.Start(); break;
                case Update: behaviour.Update(); break;
                case OnDestory: behaviour.OnDestory(); break;
                case LateUpdate: behaviour.LateUpdate(); break;
                case FixedUpdate: behaviour.FixedUpdate(); break;
            }
        }

        // One hook of one behaviour. An exception goes out to the host through the call's own
        // exception slot (a handler here would cost every call more than the crossing); the hook
        // stays busy, so it is never called again.
        static int Call(int slot, int hook)
        {
            if (slot < 0 || slot >= used || hook < 0 || hook >= Hooks) return 0;
            int at = slot * Hooks + hook;
            HotFixAbsClass behaviour = behaviours[slot];
            if (behaviour == null || states[at] != Ready) return 0;
            states[at] = Busy;
            Invoke(behaviour, hook);
            if (behaviours[slot] == behaviour) states[at] = Ready;
            return 0;
        }

        // One frame hook of the behaviours whose slots are keys[0..count), in order. Returns how many
        // were handled: all of them, or fewer when a hook moved the host's state serial (the host
        // checks the rest again); negated when the last handled one threw.
        static unsafe int Run(int hook, long keys, int count, long serial)
        {
            cursor = 0;
            try {
                return hook == Update ? UpdateLoop((int*)keys, count, (int*)serial) : Loop(hook, (int*)keys, count, (int*)serial);
            } catch (Exception e) {
                failure = e;
                return -(cursor + 1);
            }
        }

        static int cursor;  // the position Loop is calling, for a failure

        // Kept free of exception handling, so the JIT keeps the loop's locals in registers.
        static unsafe int Loop(int hook, int* slots, int count, int* changes)
        {
            int before = *changes;
            HotFixAbsClass[] all = behaviours;
            byte[] state = states;
            for (int i = 0; i < count; i++) {
                int slot = slots[i];
                if ((uint)slot >= (uint)all.Length) continue;
                int at = slot * Hooks + hook;
                if (state[at] != Ready) continue;
                HotFixAbsClass behaviour = all[slot];
                state[at] = Busy;
                cursor = i;
                Invoke(behaviour, hook);
                if (state != states) {  // a hook made behaviours and the tables grew
                    all = behaviours;
                    state = states;
                }
                if (all[slot] == behaviour) state[at] = Ready;
                if (*changes != before) return i + 1;
            }
            return count;
        }

        // Loop for Update, the hook of every frame, with the hook a constant: the JIT's switch, and
        // the test that avoids it, cost more than the call.
        static unsafe int UpdateLoop(int* slots, int count, int* changes)
        {
            int before = *changes;
            HotFixAbsClass[] all = behaviours;
            byte[] state = states;
            for (int i = 0; i < count; i++) {
                int slot = slots[i];
                if ((uint)slot >= (uint)all.Length) continue;
                int at = slot * Hooks + Update;
                if (state[at] != Ready) continue;
                HotFixAbsClass behaviour = all[slot];
                state[at] = Busy;
                cursor = i;
                behaviour.Update();
                if (state != states) {  // a hook made behaviours and the tables grew
                    all = behaviours;
                    state = states;
                }
                if (all[slot] == behaviour) state[at] = Ready;
                if (*changes != before) return i + 1;
            }
            return count;
        }

        static Exception TakeFailure()
        {
            Exception e = failure;
            failure = null;
            return e;
        }
    }
}
