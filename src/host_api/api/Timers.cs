// The timer registry and its timelines as hot-fix code sees them. A timeline crosses as a handle;
// its wrapper is one object per timeline, the same one its callbacks receive.
using System;
using System.Runtime.CompilerServices;

namespace Quorvel
{
    /// <summary>A countdown or count-up clock of the timer registry; one wrapper per timeline, the same one its callbacks receive.</summary>
    public sealed class TimeLine : HostObject
    {
        internal TimeLine(long handle) : base(handle) { }

        /// <summary>The timeline's id, as <c>TimerManager.UnRegister</c> takes it.</summary>
        public ulong LineId { get { return LineIdOf(handle); } }
        /// <summary>How often the callbacks run, in the clock's units (seconds, or milliseconds for <see cref="TimerManager.RegisterMsec"/>); setting it calls them once at once and then every that many units.</summary>
        public int CallbackInterval { get { return GetInterval(handle); } set { SetInterval(handle, value); } }
        /// <summary>What is left until the end, in the clock's units; 0 at the end.</summary>
        public long Countdown() { return LineCountdown(handle); }
        /// <summary>How much has passed since the start, in the clock's units.</summary>
        public long Clockwise() { return LineClockwise(handle); }
        /// <summary>True once the timeline ran out (its callbacks have had their last call).</summary>
        public bool IsEnd() { return LineIsEnd(handle); }
        /// <summary>Starts the timeline again from its full duration.</summary>
        public void Reset() { LineReset(handle); }
        /// <summary>Stops the timeline for good: no more callbacks.</summary>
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

    /// <summary>The timer registry: timelines run on the main thread, advanced once a frame.</summary>
    public static class TimerManager
    {
        /// <summary>A timeline of <paramref name="duration"/> whole seconds of game time (or of real time with <paramref name="useRealTime"/>, which keeps running while the game's time scale is 0); <paramref name="callback"/> runs at its interval and at the end. Null <paramref name="callback"/>: a silent timeline.</summary>
        public static TimeLine Register(long duration, Action<TimeLine> callback, bool useRealTime)
        {
            return RegisterSeconds(duration, callback, useRealTime);
        }
        /// <summary>A timeline of <paramref name="duration"/> whole milliseconds of game time; <paramref name="callback"/> runs at its interval and at the end.</summary>
        public static TimeLine RegisterMsec(long duration, Action<TimeLine> callback) { return RegisterMillis(duration, callback); }
        /// <summary>Calls <paramref name="callback"/> at once and then every <paramref name="interval"/> seconds of game time, until <c>TimerManager.UnRegister</c>; returns its id.</summary>
        public static ulong RegisterPermanent(int interval, Action callback) { return RegisterForever(interval, callback); }
        /// <summary>Stops that timeline; null does nothing.</summary>
        public static void UnRegister(TimeLine timeLine) { if (timeLine != null) UnRegisterLine(timeLine.handle); }
        /// <summary>Stops the timeline of that id; an unknown id does nothing.</summary>
        public static void UnRegister(ulong lineId) { UnRegisterId(lineId); }
        /// <summary>Stops every timeline.</summary>
        public static void Clear() { ClearTimers(); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern TimeLine RegisterSeconds(long duration, Action<TimeLine> callback, bool useRealTime);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern TimeLine RegisterMillis(long duration, Action<TimeLine> callback);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern ulong RegisterForever(int interval, Action callback);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void UnRegisterLine(long handle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void UnRegisterId(ulong lineId);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void ClearTimers();
    }
}
