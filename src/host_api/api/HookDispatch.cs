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
        // Bumped whenever the tables change (Add, Remove, an Update that threw in RunUpdate).
        static int tablesVersion;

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
            tablesVersion++;
            return slot;
        }

        static void Remove(int slot)
        {
            if (slot < 0 || slot >= used || behaviours[slot] == null) return;
            behaviours[slot] = null;
            Array.Clear(states, slot * Hooks, Hooks);
            freeSlots.Push(slot);
            tablesVersion++;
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
            if (behaviour == null || states[at] != Ready || RunningInUpdateRun(slot, hook)) return 0;
            states[at] = Busy;
            Invoke(behaviour, hook);
            if (behaviours[slot] == behaviour) states[at] = Ready;
            return 0;
        }

        // Call for Update, the hook a ClientApp's host forwards every frame: with the hook a
        // constant, neither Invoke's switch nor the test for another hook is paid.
        static unsafe int CallUpdate(int slot)
        {
            if ((uint)slot >= (uint)used) return 0;
            int at = slot * Hooks + Update;
            HotFixAbsClass behaviour = behaviours[slot];
            if (behaviour == null || states[at] != Ready) return 0;
            if (updateRunning && updateSlots[updateCursor] == slot) return 0;
            states[at] = Busy;
            behaviour.Update();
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
                tablesVersion++;  // the hook stays busy: RunUpdate's array must drop it too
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
                if (state[at] != Ready || RunningInUpdateRun(slot, Update)) continue;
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

        // The frame's Update of the behaviours in keys[0..count), like Run, but down an array of the
        // behaviours themselves, kept per run of the frame (the host numbers its runs) and built again
        // only when the host says the run's keys changed or the tables did: the frame's usual case
        // costs the calls and little else. Behaviours are not marked busy one by one; a call of the
        // one being updated, made from inside its Update, is told by the run's position instead.
        // `flags`: 1 the keys changed, the run's number from bit 1 on. The host calls Run instead
        // from inside another call of this class.
        static unsafe int RunUpdate(long keys, int count, long serial, int flags)
        {
            if (updateRunning) return Run(Update, keys, count, serial);
            int id = flags >> 1;
            if (id >= updateRuns.Length) {
                Array.Resize(ref updateRuns, id + 8);
                Array.Resize(ref updateRunVersions, id + 8);
            }
            HotFixAbsClass[] run = updateRuns[id];
            if ((flags & 1) != 0 || run == null || updateRunVersions[id] != tablesVersion || run.Length != count)
                run = BuildUpdateRun(id, (int*)keys, count);
            updateRunning = true;
            updateSlots = (int*)keys;
            updateCursor = 0;
            try {
                return UpdateRunLoop(run, (int*)serial);
            } catch (Exception e) {
                failure = e;
                // As in Run: an Update that threw is never called again.
                int slot = updateSlots[updateCursor];
                if ((uint)slot < (uint)used && behaviours[slot] == run[updateCursor])
                    states[slot * Hooks + Update] = Busy;
                tablesVersion++;
                return -(updateCursor + 1);
            } finally {
                updateRunning = false;
            }
        }

        static HotFixAbsClass[][] updateRuns = new HotFixAbsClass[0][];
        static int[] updateRunVersions = new int[0];
        static bool updateRunning;
        static unsafe int* updateSlots;
        static int updateCursor;

        static unsafe HotFixAbsClass[] BuildUpdateRun(int id, int* slots, int count)
        {
            HotFixAbsClass[] run = updateRuns[id];
            if (run == null || run.Length != count) run = updateRuns[id] = new HotFixAbsClass[count];
            for (int i = 0; i < count; i++) {
                int slot = slots[i];
                bool ready = (uint)slot < (uint)used && states[slot * Hooks + Update] == Ready;
                run[i] = ready ? behaviours[slot] : null;
            }
            updateRunVersions[id] = tablesVersion;
            return run;
        }

        // Free of exception handling, like Loop; bounded by the array's own length, so the JIT drops
        // the bounds checks. Stops after a call that moved the host's serial or the tables.
        static unsafe int UpdateRunLoop(HotFixAbsClass[] run, int* changes)
        {
            int before = *changes;
            int version = tablesVersion;
            for (int i = 0; i < run.Length; i++) {
                HotFixAbsClass behaviour = run[i];
                if (behaviour == null) continue;
                updateCursor = i;
                behaviour.Update();
                if (*changes != before || tablesVersion != version) return i + 1;
            }
            return run.Length;
        }

        // Whether `slot`'s `hook` is the Update that RunUpdate is calling now.
        static unsafe bool RunningInUpdateRun(int slot, int hook)
        {
            return updateRunning && hook == Update && updateSlots[updateCursor] == slot;
        }

        static Exception TakeFailure()
        {
            Exception e = failure;
            failure = null;
            return e;
        }
    }
}
