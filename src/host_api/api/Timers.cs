// The timer registry and its timelines as hot-fix code sees them. A timeline crosses as a handle;
// its wrapper is one object per timeline, the same one its callbacks receive.
using System;
using System.Runtime.CompilerServices;

namespace Quorvel
{
    public sealed class TimeLine : HostObject
    {
        internal TimeLine(long handle) : base(handle) { }

        public ulong LineId { get { return LineIdOf(handle); } }
        // Setting it calls the callbacks once and then every that many clock units.
        public int CallbackInterval { get { return GetInterval(handle); } set { SetInterval(handle, value); } }
        public long Countdown() { return LineCountdown(handle); }
        public long Clockwise() { return LineClockwise(handle); }
        public bool IsEnd() { return LineIsEnd(handle); }
        public void Reset() { LineReset(handle); }
        public void Destroy() { LineDestroy(handle); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern ulong LineIdOf(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int GetInterval(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetInterval(long handle, int interval);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern long LineCountdown(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern long LineClockwise(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool LineIsEnd(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void LineReset(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void LineDestroy(long handle);
    }

    public static class TimerManager
    {
        // Ends after `duration` whole seconds of game time, or of real time.
        public static TimeLine Register(long duration, Action<TimeLine> callback, bool useRealTime)
        {
            return RegisterSeconds(duration, callback, useRealTime);
        }
        // Ends after `duration` whole milliseconds of game time.
        public static TimeLine RegisterMsec(long duration, Action<TimeLine> callback) { return RegisterMillis(duration, callback); }
        // Calls `callback` at once and then every `interval` seconds of game time, until unregistered.
        public static ulong RegisterPermanent(int interval, Action callback) { return RegisterForever(interval, callback); }
        public static void UnRegister(TimeLine timeLine) { if (timeLine != null) UnRegisterLine(timeLine.handle); }
        public static void UnRegister(ulong lineId) { UnRegisterId(lineId); }
        public static void Clear() { ClearTimers(); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern TimeLine RegisterSeconds(long duration, Action<TimeLine> callback, bool useRealTime);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern TimeLine RegisterMillis(long duration, Action<TimeLine> callback);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern ulong RegisterForever(int interval, Action callback);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void UnRegisterLine(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void UnRegisterId(ulong lineId);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ClearTimers();
    }
}
